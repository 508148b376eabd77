// SPDX-License-Identifier: MIT
// The forest's pairs as read, kept until they are grouped by parent.
#pragma once

#include <cstddef>
#include <cstdint>

#include "subtree_sums/node_table.h"

namespace subtree_sums {

// The pairs as read, before they are grouped: pair i is (values[2i],
// values[2i + 1]), its child and its parent, just as they come in.
struct pair_lists {
  std::int32_t values[2 * node_capacity];

  std::int32_t child(std::int32_t i) const { return values[2 * static_cast<std::size_t>(i)]; }
  std::int32_t parent(std::int32_t i) const { return values[2 * static_cast<std::size_t>(i) + 1]; }
};

}  // namespace subtree_sums
