// SPDX-License-Identifier: MIT
// The vector paths that this build has, as the build lists them, for the
// tests that must find each of them in every job's table.
#pragma once

#include <string_view>
#include <vector>

namespace test_support {

// "avx512", "avx2", "sse4", "neon": the sets this build has vector paths
// for, fastest first; none in a build with the portable paths alone.
inline std::vector<std::string_view> built_sets() {
  std::vector<std::string_view> sets;
  std::string_view list = VECTOR_SETS_BUILT;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    sets.push_back(list.substr(0, comma));
    list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
  }
  return sets;
}

}  // namespace test_support
