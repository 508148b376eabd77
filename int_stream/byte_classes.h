// SPDX-License-Identifier: MIT
// The classes of input bytes that the token rules name, defined once:
// whitespace, digits and the two signs. Every scan path, scalar and vector,
// and the tests' model of the rules derive their tests from these ranges.
//
// The one grammar that they all read: a token is an optional sign and then
// digits, any number of them leading zeros, and it ends at the first byte
// that is not a digit, which is left for the next token. So whitespace
// parts tokens, and so does a sign glued to the digits before it ("12-3" is
// 12 and -3); a sign followed by anything but a digit is a bad token.
#pragma once

namespace int_stream {

// The bytes first to last, both included, as unsigned bytes.
struct byte_range {
  unsigned char first;
  unsigned char last;

  constexpr bool holds(unsigned char c) const {
    return static_cast<unsigned char>(c - first) <= static_cast<unsigned char>(last - first);
  }
  constexpr int size() const { return last - first + 1; }
};

// Whitespace: \t, \n, \v, \f and \r, which lie next to each other, and the
// space.
inline constexpr byte_range whitespace_ranges[] = {{'\t', '\r'}, {' ', ' '}};
inline constexpr byte_range digit_range{'0', '9'};
inline constexpr unsigned char minus_sign = '-';
inline constexpr unsigned char plus_sign = '+';

constexpr bool is_whitespace_byte(unsigned char c) {
  bool in = false;
  for (const byte_range& r : whitespace_ranges) in |= r.holds(c);
  return in;
}
constexpr bool is_digit_byte(unsigned char c) { return digit_range.holds(c); }
constexpr bool is_sign_byte(unsigned char c) { return c == minus_sign || c == plus_sign; }

// A class of bytes by their low four bits, for the vector paths' table
// lookups: no two bytes of the class share their low four bits and all lie
// below 0x80, so entry k holds the one byte of the class whose low bits are
// k (or, where none is, a byte whose low bits are not k): a byte below 0x80
// is in the class where the entry for its low bits equals it. The vector
// lookups give 0 for bytes from 0x80 on, which then equal no byte.
struct low_bits_table {
  unsigned char entry[16];
};
constexpr low_bits_table by_low_bits(bool (*in_class)(unsigned char)) {
  low_bits_table t{};
  for (int k = 0; k < 16; ++k) t.entry[k] = static_cast<unsigned char>(k ^ 1);
  for (int c = 0; c < 256; ++c) {
    if (!in_class(static_cast<unsigned char>(c))) continue;
    // Not a constant expression, so a compile-time error, where the
    // definitions above break the table's premise.
    if (c >= 0x80 || t.entry[c & 15] != ((c & 15) ^ 1)) throw "a class shares low bits";
    t.entry[c & 15] = static_cast<unsigned char>(c);
  }
  return t;
}
// Whitespace and the signs, each found so by one lookup and one compare.
constexpr low_bits_table whitespace_by_low_bits() { return by_low_bits(is_whitespace_byte); }
constexpr low_bits_table signs_by_low_bits() { return by_low_bits(is_sign_byte); }

}  // namespace int_stream
