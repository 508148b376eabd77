// SPDX-License-Identifier: MIT
// Where the two subtree-sum programs must give the same answer, for the
// tests and fuzz targets that compare them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_support {

// Every node that `from` reaches through child lists, `from` first, among
// node slots 0..slots-1; children(v) gives node v's children.
template <class Children>
std::vector<std::int32_t> reach(std::int32_t from, std::int32_t slots, Children children) {
  std::vector<char> seen(static_cast<std::size_t>(slots));
  std::vector<std::int32_t> found{from};
  seen[static_cast<std::size_t>(from)] = 1;
  for (std::size_t next = 0; next < found.size(); ++next) {
    for (std::int32_t c : children(found[next])) {
      if (seen[static_cast<std::size_t>(c)] == 0) {
        seen[static_cast<std::size_t>(c)] = 1;
        found.push_back(c);
      }
    }
  }
  return found;
}

// Whether both programs must answer a query for `x` alike: node 1 reaches
// x (below_one[x] is set, for below_one marking reach(1, ...)), and every
// node that x reaches lies in 1..n.
template <class Children>
bool must_agree(const std::vector<char>& below_one, std::int32_t n, std::int32_t x,
                std::int32_t slots, Children children) {
  if (below_one[static_cast<std::size_t>(x)] == 0) return false;
  return std::ranges::all_of(reach(x, slots, children),
                             [n](std::int32_t v) { return v >= 1 && v <= n; });
}

// below_one for must_agree.
template <class Children>
std::vector<char> below_node_one(std::int32_t slots, Children children) {
  std::vector<char> marks(static_cast<std::size_t>(slots));
  for (std::int32_t v : reach(1, slots, children)) marks[static_cast<std::size_t>(v)] = 1;
  return marks;
}

}  // namespace test_support
