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
  std::size_t pos = 0;  // after an ok token: the byte that ended it

  bool space(std::size_t k) const {
    return k < text.size() && int_stream::is_whitespace_byte(byte(k));
  }
  bool digit(std::size_t k) const { return k < text.size() && int_stream::is_digit_byte(byte(k)); }
  unsigned char byte(std::size_t k) const { return static_cast<unsigned char>(text[k]); }

  // Reads the next token. On ok sets `value`; on a bad token sets `shown` to
  // the text a message must quote: the token as typed, from its sign to the
  // next whitespace (not_integer) or the last digit (out_of_range), cut.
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
      shown = cut(text.substr(start, end - start));
      return read_status::not_integer;
    }
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t v = 0;
    std::size_t end = pos;
    for (; digit(end); ++end) v = std::min<std::int64_t>(v * 10 + (text[end] - '0'), limit + 1);
    if (v > limit) {
      shown = cut(text.substr(start, end - start));
      return read_status::out_of_range;
    }
    pos = end;
    value = static_cast<std::int32_t>(negative ? -v : v);
    return read_status::ok;
  }

  // A token as a message shows it: its first 32 bytes, "..." after a cut.
  static std::string cut(std::string_view s) {
    return s.size() > 32 ? std::string(s.substr(0, 32)) + "..." : std::string(s);
  }
};

}  // namespace test_support
