// Answers rendered once and written many times, from a table that takes
// half the room (and the cache) of their texts: the packed form, and its
// making. put_packed_answer.h writes it out.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "int_stream/digits.h"

namespace subtree_sums {

// The decimal text of a 32-bit integer in 64 bits: bits 4i..4i+3 hold its
// (i+1)th digit, the first digit lowest; bits 56..59 the number of digits
// (1 to 10); bit 63 the sign. 0 is no text at all.
using packed_answer = std::uint64_t;

// The longest text of an answer and its space: "-2147483648 ".
inline constexpr std::size_t longest_answer = 12;

// Room that put_packed_answer needs at `out`: a sign and 16 bytes, one
// vector store of digits.
inline constexpr std::size_t packed_answer_room = 17;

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

// The packed text of `value`, the text that int_stream::put_int writes;
// never 0.
constexpr packed_answer pack_answer(std::int32_t value) {
  const auto magnitude = static_cast<std::uint32_t>(value);
  const std::uint32_t v = value < 0 ? 0U - magnitude : magnitude;
  std::uint64_t digits = 0;
  std::uint64_t count = 0;
  if (v < 100000000) {
    const std::uint64_t d = int_stream::eight_digits(v);
    // Leading zeros; a lone 0 keeps its last digit.
    const int skip = std::countr_zero(d | (std::uint64_t{1} << 56)) / 8;
    digits = gather_nibbles(d >> (8 * skip));
    count = static_cast<std::uint64_t>(8 - skip);
  } else {
    const std::uint32_t top = v / 100000000;  // 1..42
    const std::uint64_t rest = gather_nibbles(int_stream::eight_digits(v % 100000000));
    digits = top >= 10 ? (top / 10) | ((top % 10) << 4) | (rest << 8) : top | (rest << 4);
    count = top >= 10 ? 10 : 9;
  }
  const std::uint64_t sign = value < 0 ? 1 : 0;
  return digits | (count << 56) | (sign << 63);
}

// The number of digits of the text that `p` holds, and whether it has a
// sign.
constexpr std::size_t packed_length(packed_answer p) { return (p >> 56) & 0xF; }
constexpr bool packed_negative(packed_answer p) { return (p >> 63) != 0; }

}  // namespace subtree_sums
