// The token rules byte by byte, and the common tokens read eight bytes at a
// time in plain integer code: what every processor runs, the vector paths
// included, for whatever they leave.
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "int_stream/byte_classes.h"
#include "int_stream/digits.h"

namespace int_stream {

// Which bytes are whitespace (byte_classes.h), as a table: one load where
// the ranges would take several tests.
struct space_bytes {
  bool is[256];
  constexpr space_bytes() : is() {
    for (int c = 0; c < 256; ++c) is[c] = is_whitespace_byte(static_cast<unsigned char>(c));
  }
};
inline constexpr space_bytes space_table{};

inline bool is_space(char c) { return space_table.is[static_cast<unsigned char>(c)]; }
inline bool is_digit(char c) { return is_digit_byte(static_cast<unsigned char>(c)); }

// The common case of read_int, for a token at or after `p` in a block that
// ends at `end`: a "-" or nothing followed by one to seven digits that end
// before `end`, found and converted eight bytes at a time. On success stores
// the value, moves `p` past the token and returns true; otherwise moves `p`
// past whitespace only and returns false. Needs eight readable bytes at every
// position up to `end`.
inline bool scan_simple_int(const char*& p, const char* end, std::int32_t& value) {
  assert(p <= end && *end == '\0');
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, p, 8);
    // Commonest of all: one whitespace byte (the one that ended the last
    // token), then up to six digits, all in these eight bytes.
    if (is_space(static_cast<char>(bytes))) {
      const std::uint64_t d = bytes ^ ascii_zeros;
      const int length = std::countr_zero(non_digit_flags(d) & ~std::uint64_t{0xFF}) / 8 - 1;
      if (length >= 1 && length <= 6 && p + 1 + length != end) {
        value = static_cast<std::int32_t>(convert_digits(d >> 8, length));
        p += 1 + length;
        return true;
      }
    }
    while (is_space(*p)) ++p;
    const bool negative = static_cast<unsigned char>(*p) == minus_sign;
    const char* digits = p + (negative ? 1 : 0);
    std::memcpy(&bytes, digits, 8);
    const std::uint64_t d = bytes ^ ascii_zeros;
    const int length = std::countr_zero(non_digit_flags(d)) / 8;
    if (length >= 1 && length <= 7 && digits + length != end) {
      const std::uint32_t magnitude = convert_digits(d, length);
      value = static_cast<std::int32_t>(negative ? 0U - magnitude : magnitude);
      p = digits + length;
      return true;
    }
  } else {
    while (is_space(*p)) ++p;
  }
  return false;
}

// The portable scan of a run: scan_simple_int, with two short tokens taken
// from one load where they fit. Takes up to `max` values into `values` as a
// token scanner does (scan_paths.h), and returns how many.
inline std::size_t scan_run_portable(const char*& p, const char* end, std::int32_t* values,
                                     std::size_t max) {
  std::size_t count = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Short tokens, as in "12 7\n", often come two to a word: then both are
    // taken from one load, which halves the chain of dependent loads.
    while (count + 2 <= max) {
      std::uint64_t bytes = 0;
      std::memcpy(&bytes, p, 8);
      const std::uint64_t d = bytes ^ ascii_zeros;
      const std::uint64_t non_digits = non_digit_flags(d);
      const int first = std::countr_zero(non_digits & ~std::uint64_t{0xFF}) / 8 - 1;
      if (!is_space(static_cast<char>(bytes)) || first < 1 || first > 4) break;
      const int gap = 1 + first;  // where the first token's terminator is
      // The byte between them, taken from the word rather than loaded again.
      const auto between = static_cast<unsigned char>(bytes >> (8 * gap));
      if (!is_whitespace_byte(between)) break;
      const int second = std::countr_zero(non_digits >> (8 * (gap + 1))) / 8;
      if (second < 1 || gap + 1 + second > 7 || p + gap + 1 + second == end) break;
      values[count] = static_cast<std::int32_t>(convert_digits(d >> 8, first));
      values[count + 1] = static_cast<std::int32_t>(convert_digits(d >> (8 * (gap + 1)), second));
      count += 2;
      p += gap + 1 + second;
    }
  }
  while (count < max && scan_simple_int(p, end, values[count])) ++count;
  return count;
}

}  // namespace int_stream
