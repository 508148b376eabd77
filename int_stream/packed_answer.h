// Answers rendered once and written many times, from a table of four bytes
// an answer: a quarter of the room (and of the cache) of their texts.
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "int_stream/int_writer.h"

namespace int_stream {

// The decimal text of a 32-bit integer of at most seven digits, in 32 bits:
// bits 4i..4i+3 hold its (i+1)th digit, the first digit lowest; bits 28..30
// the number of digits (1 to 7); bit 31 the sign. 0 is no text yet, and
// long_answer stands for a text of eight digits or more, which is written
// from the value itself.
using packed_answer = std::uint32_t;
inline constexpr packed_answer long_answer = packed_answer{1} << 31;

// Room that put_packed_answer needs at `out`: a sign and one 8-byte store of
// digits (the space falls inside it).
inline constexpr std::size_t packed_answer_room = 9;

// Nibble i of `x` as byte i: each step halves the distance that the
// nibbles move, as eight_digits splits its lanes.
constexpr std::uint64_t spread_nibbles(std::uint32_t x) {
  std::uint64_t v = x;
  v = (v | (v << 16)) & 0x0000FFFF0000FFFFULL;
  v = (v | (v << 8)) & 0x00FF00FF00FF00FFULL;
  return (v | (v << 4)) & 0x0F0F0F0F0F0F0F0FULL;
}

// The inverse of spread_nibbles, for bytes that are each below 16.
constexpr std::uint32_t gather_nibbles(std::uint64_t v) {
  v = (v | (v >> 4)) & 0x00FF00FF00FF00FFULL;
  v = (v | (v >> 8)) & 0x0000FFFF0000FFFFULL;
  return static_cast<std::uint32_t>(v | (v >> 16));
}

// The packed text of `value`, the text that put_int writes, or long_answer
// when it has eight digits or more; never 0.
constexpr packed_answer pack_answer(std::int32_t value) {
  const auto magnitude = static_cast<std::uint32_t>(value);
  const std::uint32_t v = value < 0 ? 0U - magnitude : magnitude;
  if (v >= 10000000) return long_answer;
  const std::uint64_t d = eight_digits(v);
  // Leading zeros, at least one; a lone 0 keeps its last digit.
  const int skip = std::countr_zero(d | (std::uint64_t{1} << 56)) / 8;
  const auto count = static_cast<std::uint32_t>(8 - skip);
  return gather_nibbles(d >> (8 * skip)) | (count << 28) | (std::uint32_t{value < 0} << 31);
}

// put_packed_answer in plain integer code, for any processor.
inline char* put_packed_answer_portable(char* out, packed_answer p) {
  assert(p != 0 && p != long_answer);
  const std::size_t count = (p >> 28) & 0x7;
  *out = '-';
  out += p >> 31;
  if constexpr (std::endian::native == std::endian::little) {
    const std::uint64_t text = spread_nibbles(p) | 0x3030303030303030ULL;
    std::memcpy(out, &text, 8);
  } else {
    for (std::size_t i = 0; i < count; ++i)
      out[i] = static_cast<char>('0' + ((p >> (4 * i)) & 0xF));
  }
  out[count] = ' ';
  return out + count + 1;
}

// Writes the text that `p` holds (neither 0 nor long_answer) and one space
// at `out`, which has room for packed_answer_room bytes, and returns the end
// of what it wrote. The stores have fixed sizes: bytes past the end may be
// overwritten. On x86-64, whose every processor has SSE2, the digits are
// spread with it.
inline char* put_packed_answer(char* out, packed_answer p) {
#if defined(__SSE2__)
  assert(p != 0 && p != long_answer);
  const std::size_t count = (p >> 28) & 0x7;
  *out = '-';
  out += p >> 31;
  const __m128i v = _mm_cvtsi32_si128(static_cast<int>(p));
  const __m128i low = _mm_set1_epi8(0x0F);
  // Byte 2i takes the low nibble of byte i, byte 2i + 1 its high nibble.
  const __m128i digits =
      _mm_unpacklo_epi8(_mm_and_si128(v, low), _mm_and_si128(_mm_srli_epi16(v, 4), low));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_or_si128(digits, _mm_set1_epi8('0')));
  out[count] = ' ';
  return out + count + 1;
#else
  return put_packed_answer_portable(out, p);
#endif
}

}  // namespace int_stream
