// SPDX-License-Identifier: MIT
// The integers where decimal formatting goes wrong if it goes wrong at all.
#pragma once

#include <cstdint>
#include <vector>

namespace test_support {

// 0, every power of ten that fits and its neighbours, with both signs, the
// 32-bit limits, and a sweep across the whole range.
inline std::vector<std::int32_t> formatting_edges() {
  std::vector<std::int32_t> values = {0, -1, 1, 2147483647, -2147483647 - 1};
  for (std::int64_t p = 1; p <= 1000000000; p *= 10) {
    for (std::int64_t v : {p - 1, p, p + 1}) {
      values.push_back(static_cast<std::int32_t>(v));
      values.push_back(static_cast<std::int32_t>(-v));
    }
  }
  for (std::uint32_t v = 12345; v < 0xfff00000U; v += 7654321U)
    values.push_back(static_cast<std::int32_t>(v));
  return values;
}

}  // namespace test_support
