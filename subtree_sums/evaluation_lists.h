// SPDX-License-Identifier: MIT
// What an evaluation (evaluate.h) keeps of its nodes while it works: the
// breadth-first pass's queue and the depth-first walk's stack frames.
#pragma once

#include <cstdint>

#include "subtree_sums/node_table.h"

namespace subtree_sums {

// One node of the depth-first walk in progress and the next of its
// children to look at. Its sum meanwhile holds the wrapping total of its
// weight and of the children's sums added so far.
struct frame {
  std::int32_t v;
  std::uint32_t next;
};

// The breadth-first pass's queue: nodes[i] is its ith node, parents[i]
// the node whose sum that node's goes into, and [begins[i], ends[i]) where
// its children lie in child_list. The nodes lie apart from the rest so
// that those whose sums become final form a list of their own.
struct breadth_queue {
  std::int32_t nodes[node_capacity];
  std::int32_t parents[node_capacity];
  std::uint32_t begins[node_capacity];
  std::uint32_t ends[node_capacity];
};

}  // namespace subtree_sums
