// SPDX-License-Identifier: MIT
// What a program's output and failure must look like, for the fuzz targets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// Whether `text` is one decimal 32-bit integer as the programs write it:
// an optional "-", then "0" or digits without a leading zero, in range.
inline bool is_integer(std::string_view text) {
  const bool negative = !text.empty() && text[0] == '-';
  std::string_view digits = text.substr(negative ? 1 : 0);
  if (digits.empty() || digits.size() > 10) return false;
  if (digits[0] == '0' && (digits.size() > 1 || negative)) return false;
  std::int64_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  return negative ? -v >= -2147483648LL : v <= 2147483647LL;
}

// Whether `text` is answers, each an integer followed by one space.
inline bool is_answer_list(std::string_view text) {
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos || !is_integer(text.substr(0, space))) return false;
    text.remove_prefix(space + 1);
  }
  return true;
}

// Whether a run's failure text makes the one line a program writes to
// standard error: empty for success, else text without a line break.
inline bool is_one_line(const std::string& failure) {
  return failure.find('\n') == std::string::npos && failure.find('\r') == std::string::npos;
}

}  // namespace fuzz
