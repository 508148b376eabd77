// SPDX-License-Identifier: MIT
// Answers rendered once and written many times, from a table that takes
// half the room (and the cache) of their texts: the packed form, and its
// making. put_packed_answer.h writes it out.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "int_stream/digits.h"

namespace subtree_sums {

// The text of a 32-bit integer and the separator after it, byte for byte,
// in 64 bits: bits 4i..4i+3 hold the code of its (i+1)th byte (a digit's
// value, minus_code or space_code), for at most 12 bytes ("-2147483648 ");
// bits 48..55 are 0 and bits 56..63 the number of bytes, 2 to 12. 0 is no
// text at all. Written out, each code becomes a byte by one table lookup
// (answer_chars), so a vector writer needs no step per sign or separator.
using packed_answer = std::uint64_t;

inline constexpr std::uint64_t minus_code = 0xD;  // '-' is 0x2D
// The separator's code, which the writer's table makes a space or a line
// feed.
inline constexpr std::uint64_t space_code = 0xF;

// The byte of each code, as an answer writer writes it; no text holds a
// code that maps to '?'.
struct answer_chars {
  alignas(16) char bytes[16];
};
inline constexpr answer_chars spaced_answers = {
    {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '?', '?', '?', '-', '?', ' '}};
inline constexpr answer_chars answer_lines = {
    {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '?', '?', '?', '-', '?', '\n'}};

// The table for answers followed by a space, or, with `lines`, each by a
// line feed.
constexpr const answer_chars& answer_chars_for(bool lines) {
  return lines ? answer_lines : spaced_answers;
}

// The longest text of an answer and its space: "-2147483648 ".
inline constexpr std::size_t longest_answer = 12;

// Room that put_packed_answer needs at `out`: one vector store of 16
// bytes.
inline constexpr std::size_t packed_answer_room = 16;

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

// What a packed text holds besides its digits, by sign (1 where negative)
// and digit count: minus_code in nibble 0 where negative, space_code after
// the digits and the size.
struct packed_text_ends {
  std::uint64_t ends[2][11];
  constexpr packed_text_ends() : ends() {
    for (std::uint64_t negative = 0; negative < 2; ++negative) {
      for (std::uint64_t count = 1; count <= 10; ++count) {
        const std::uint64_t length = count + negative;  // before the space
        ends[negative][count] =
            (negative * minus_code) | (space_code << (4 * length)) | ((length + 1) << 56);
      }
    }
  }
};
inline constexpr packed_text_ends packed_ends{};

// The packed text of `value`, the text that int_stream::put_int writes
// and a space; never 0.
constexpr packed_answer pack_answer(std::int32_t value) {
  const auto magnitude = static_cast<std::uint32_t>(value);
  const std::uint32_t v = value < 0 ? 0U - magnitude : magnitude;
  std::uint64_t digits = 0;  // first digit lowest
  std::uint64_t count = 0;
  if (v < 100000000) {
    const std::uint64_t d = int_stream::eight_digits(v);
    // Leading zeros; a lone 0 keeps its last digit.
    const int skip = std::countr_zero(d | (std::uint64_t{1} << 56)) / 8;
    digits = gather_nibbles(d >> (8 * skip));
    count = static_cast<std::uint64_t>(8 - skip);
  } else {
    const std::uint32_t top = v / 100000000;  // 1..21
    const std::uint64_t rest = gather_nibbles(int_stream::eight_digits(v % 100000000));
    digits = top >= 10 ? (top / 10) | ((top % 10) << 4) | (rest << 8) : top | (rest << 4);
    count = top >= 10 ? 10 : 9;
  }
  const std::uint64_t negative = value < 0 ? 1 : 0;
  return (digits << (4 * negative)) | packed_ends.ends[negative][count];
}

// The number of bytes of the text that `p` holds, its space included.
constexpr std::size_t packed_size(packed_answer p) { return p >> 56; }

}  // namespace subtree_sums
