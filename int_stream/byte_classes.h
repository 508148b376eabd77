// The classes of input bytes that the token rules name, defined once:
// whitespace, digits and the two signs. Every scan path, scalar and vector,
// and the tests' model of the rules derive their tests from these ranges.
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

}  // namespace int_stream
