// SPDX-License-Identifier: MIT
// The token rules byte by byte, and the common tokens read eight bytes at a
// time in plain integer code: what every processor runs, the vector paths
// included, for whatever they leave. The portable scan of a run is built on
// it in scan_portable.h.
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>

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
// ends at `end`: a sign or nothing followed by one to seven digits that end
// before `end`, found and converted eight bytes at a time. On success stores
// the value, moves `p` past the token and returns true; otherwise moves `p`
// past whitespace only and returns false. Needs eight readable bytes at every
// position up to `end`. It is its own converter, beside the vector scans,
// because it is what a processor without them runs, and what every path
// runs for the token at which a scan stopped: one token, with no block
// around it to classify.
inline bool scan_simple_int(const char*& p, const char* end, std::int32_t& value) {
  assert(p <= end && *end == '\0');
  std::uint64_t bytes = text_word(p);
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
  // A sign here starts the token, after whitespace or glued to the digits
  // of the one before.
  const auto first = static_cast<unsigned char>(*p);
  const char* digits = p + (is_sign_byte(first) ? 1 : 0);
  const std::uint64_t d = text_word(digits) ^ ascii_zeros;
  const int length = std::countr_zero(non_digit_flags(d)) / 8;
  if (length >= 1 && length <= 7 && digits + length != end) {
    const std::uint32_t magnitude = convert_digits(d, length);
    value = static_cast<std::int32_t>(first == minus_sign ? 0U - magnitude : magnitude);
    p = digits + length;
    return true;
  }
  return false;
}

}  // namespace int_stream
