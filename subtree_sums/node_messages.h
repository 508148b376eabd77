// SPDX-License-Identifier: MIT
// What the subtree-sum programs say of a node that they cannot take.
#pragma once

#include <cstdint>
#include <string>

namespace subtree_sums {

// "node 100005 lies outside 0 through 100004", for a bad index `v`.
std::string node_range_message(std::int32_t v);

// "node 7 lies on a cycle", for a node `v` that closes one.
std::string cycle_message(std::int32_t v);

}  // namespace subtree_sums
