// SPDX-License-Identifier: MIT
// The vector paths that this build has, by name, for the tests that must
// find each of them in every job's table.
#pragma once

#include <string_view>
#include <vector>

#include "simd/code_paths.h"

namespace test_support {

// The names of the sets this build has vector paths for, fastest first;
// none in a build with the portable paths alone.
inline std::vector<std::string_view> built_sets() {
  std::vector<std::string_view> sets;
  sets.reserve(simd::built_sets.size());
  for (const simd::set_declaration& set : simd::built_sets) sets.emplace_back(set.name);
  return sets;
}

}  // namespace test_support
