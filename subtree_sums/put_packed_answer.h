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

// put_packed_answer in plain integer code, for any processor.
inline char* put_packed_answer_portable(char* out, packed_answer p) {
  assert(p != 0);
  const std::size_t count = packed_length(p);
  *out = '-';
  out += packed_negative(p) ? 1 : 0;
  if constexpr (std::endian::native == std::endian::little) {
    const std::uint64_t first =
        spread_nibbles(static_cast<std::uint32_t>(p)) | int_stream::ascii_zeros;
    const auto last = static_cast<std::uint32_t>(p >> 32);
    // Digits 9 and 10, where there are any.
    const auto more = static_cast<std::uint16_t>((last & 0xF) | ((last & 0xF0) << 4) | 0x3030);
    std::memcpy(out, &first, 8);
    std::memcpy(out + 8, &more, 2);
  } else {
    for (std::size_t i = 0; i < count; ++i)
      out[i] = static_cast<char>('0' + ((p >> (4 * i)) & 0xF));
  }
  out[count] = ' ';
  return out + count + 1;
}

// Writes the text that `p` (not 0) holds and one space at `out`, which has
// room for packed_answer_room bytes, and returns the end of what it wrote.
// The stores have fixed sizes: bytes past the end may be overwritten. On
// x86-64, whose every processor has SSE2, the digits are spread with it.
inline char* put_packed_answer(char* out, packed_answer p) {
#if defined(__SSE2__)
  assert(p != 0);
  const std::size_t count = packed_length(p);
  *out = '-';
  out += packed_negative(p) ? 1 : 0;
  const __m128i v = _mm_cvtsi64_si128(static_cast<long long>(p));
  const __m128i low = _mm_set1_epi8(0x0F);
  // Byte 2i takes the low nibble of byte i, byte 2i + 1 its high nibble.
  const __m128i digits =
      _mm_unpacklo_epi8(_mm_and_si128(v, low), _mm_and_si128(_mm_srli_epi16(v, 4), low));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(digits, _mm_set1_epi8('0')));
  out[count] = ' ';
  return out + count + 1;
#else
  return put_packed_answer_portable(out, p);
#endif
}

}  // namespace subtree_sums
