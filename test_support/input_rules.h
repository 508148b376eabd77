// SPDX-License-Identifier: MIT
// The input rules stated plainly, one token at a time over a whole text:
// what reading that text must give, for the tests and fuzz targets of the
// reader to hold it against.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "int_stream/byte_classes.h"
#include "int_stream/int_reader.h"

namespace test_support {

struct input_model {
  std::string_view text;
  std::size_t pos = 0;  // after a token: the first byte it left unread

  bool space(std::size_t k) const {
    return k < text.size() && int_stream::is_whitespace_byte(byte(k));
  }
  bool digit(std::size_t k) const { return k < text.size() && int_stream::is_digit_byte(byte(k)); }
  unsigned char byte(std::size_t k) const { return static_cast<unsigned char>(text[k]); }

  // Most bytes a message quotes of a bad token, and most bytes of it read
  // from the point where it is known to be bad.
  static constexpr std::size_t shown_most = 32;
  static constexpr std::size_t read_past_most = 4096;

  // Reads the next token. On ok sets `value`; on a bad token sets `shown` to
  // the text a message must quote: the token as typed, from its sign to the
  // next whitespace (not_integer) or its last digit (out_of_range), as far as
  // read_past_most bytes from the point where it is known to be bad, as
  // `quote` shows it; and then `pos` to the first byte left unread.
  int_stream::read_status next(std::int32_t& value, std::string& shown) {
    using int_stream::read_status;
    while (space(pos)) ++pos;
    if (pos == text.size()) return read_status::end_of_input;
    const std::size_t start = pos;
    const bool negative = byte(pos) == int_stream::minus_sign;
    if (int_stream::is_sign_byte(byte(pos))) ++pos;
    if (!digit(pos)) {
      std::size_t end = pos;
      while (end < text.size() && !space(end)) ++end;
      shown = keep(start, pos, end);
      return read_status::not_integer;
    }
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t v = 0;
    std::size_t end = pos;
    std::size_t bad = 0;  // just after the digit that takes it past the limit
    for (; digit(end); ++end) {
      v = std::min<std::int64_t>(v * 10 + (text[end] - '0'), limit + 1);
      if (v > limit && bad == 0) bad = end + 1;
    }
    if (v > limit) {
      shown = keep(start, bad, end);
      return read_status::out_of_range;
    }
    pos = end;
    value = static_cast<std::int32_t>(negative ? -v : v);
    return read_status::ok;
  }

  // The token from `start` to `end`, known bad at `bad`: what of it is read,
  // as `quote` shows it, with "..." after it where the token goes on.
  std::string keep(std::size_t start, std::size_t bad, std::size_t end) {
    pos = std::min(end, bad + read_past_most);
    return quote(text.substr(start, pos - start)) + (pos < end ? "..." : "");
  }

  // A token as a message shows it: whole up to shown_most bytes, otherwise
  // its first and last shown_most / 2 bytes with "..." between.
  static std::string quote(std::string_view s) {
    if (s.size() <= shown_most) return std::string(s);
    return std::string(s.substr(0, shown_most / 2)) + "..." +
           std::string(s.substr(s.size() - shown_most / 2));
  }
};

}  // namespace test_support
