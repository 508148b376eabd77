// SPDX-License-Identifier: MIT
// Writing one packed answer's text, the piece the answer writers' portable
// path is made of.
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "int_stream/digits.h"
#include "subtree_sums/packed_answer.h"

namespace subtree_sums {

// Codes in bytes (each below 16) made text, eight at a time: a digit's
// value plus '0', minus_code to '-'. A byte of 10 or more reaches bit 4
// once 6 is added, and loses 0x10; no byte carries into the next.
constexpr std::uint64_t code_bytes_text(std::uint64_t codes) {
  return (codes | int_stream::ascii_zeros) -
         ((codes + 0x0606060606060606ULL) & 0x1010101010101010ULL);
}

// put_packed_answer in plain integer code, for any processor.
inline char* put_packed_answer_portable(char* out, packed_answer p, char separator) {
  assert(p != 0);
  const std::size_t size = packed_size(p);
  if constexpr (std::endian::native == std::endian::little) {
    const std::uint64_t first = code_bytes_text(spread_nibbles(static_cast<std::uint32_t>(p)));
    const auto last = static_cast<std::uint32_t>(
        code_bytes_text(spread_nibbles(static_cast<std::uint32_t>(p >> 32) & 0xFFFF)));
    std::memcpy(out, &first, 8);
    std::memcpy(out + 8, &last, 4);
  } else {
    for (std::size_t i = 0; i < size; ++i) out[i] = spaced_answers.bytes[(p >> (4 * i)) & 0xF];
  }
  out[size - 1] = separator;
  return out + size;
}

// Writes the text that `p` (not 0) holds at `out`, which has room for
// packed_answer_room bytes, with `separator` as its last byte, and returns
// the end of what it wrote. The stores have fixed sizes: bytes past the end
// may be overwritten. On x86-64, whose every processor has SSE2, the codes
// are spread with it.
inline char* put_packed_answer(char* out, packed_answer p, char separator) {
#if defined(__SSE2__)
  assert(p != 0);
  const std::size_t size = packed_size(p);
  const __m128i v = _mm_cvtsi64_si128(static_cast<long long>(p));
  const __m128i low = _mm_set1_epi8(0x0F);
  // Byte 2i takes the low nibble of byte i, byte 2i + 1 its high nibble;
  // then each is made text as code_bytes_text does.
  const __m128i codes =
      _mm_unpacklo_epi8(_mm_and_si128(v, low), _mm_and_si128(_mm_srli_epi16(v, 4), low));
  const __m128i above_nine =
      _mm_and_si128(_mm_cmpgt_epi8(codes, _mm_set1_epi8(9)), _mm_set1_epi8(0x10));
  const __m128i text = _mm_sub_epi8(_mm_or_si128(codes, _mm_set1_epi8('0')), above_nine);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), text);
  out[size - 1] = separator;
  return out + size;
#else
  return put_packed_answer_portable(out, p, separator);
#endif
}

}  // namespace subtree_sums
