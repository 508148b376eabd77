// SPDX-License-Identifier: MIT
// The input side of the hand-written rivals: the whole of standard input
// read at once, and a scan loop over it, as a careful programmer would
// write them in an afternoon. For well-formed input only.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <vector>

namespace rival {

// All of standard input, followed by a NUL that stops every scan.
inline std::vector<char> read_all_input() {
  std::vector<char> text(1 << 20);
  std::size_t used = 0;
  for (;;) {
    if (used == text.size()) text.resize(text.size() * 2);
    const ssize_t got = ::read(0, text.data() + used, text.size() - used);
    if (got <= 0) break;
    used += static_cast<std::size_t>(got);
  }
  text.resize(used);
  text.push_back('\0');
  return text;
}

// The next integer at or after `p`; skips anything up to a sign or digit.
inline std::int32_t next_int(const char*& p) {
  while (*p != '\0' && *p != '-' && *p != '+' && (*p < '0' || *p > '9')) ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  std::uint32_t v = 0;
  while (*p >= '0' && *p <= '9') v = v * 10 + static_cast<std::uint32_t>(*p++ - '0');
  return static_cast<std::int32_t>(negative ? 0U - v : v);
}

// Writes all of `out` to standard output; returns the exit status.
inline int write_all_output(const std::vector<char>& out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::write(1, out.data() + done, out.size() - done);
    if (n <= 0) return 1;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace rival
