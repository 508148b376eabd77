// SPDX-License-Identifier: MIT
// The room that reading a forest and evaluating it take in turn.
#pragma once

#include "subtree_sums/evaluation_lists.h"
#include "subtree_sums/node_table.h"
#include "subtree_sums/pair_lists.h"

namespace subtree_sums {

// read_tree keeps the pairs here until it has grouped them into the
// forest, and then each evaluation keeps here the depth-first walk's
// explicit stack or the breadth-first pass's queue. Each use writes
// whatever it reads, so nothing here outlives the use that wrote it. A
// node enters the stack or the queue only as it becomes in_progress, so
// neither ever holds more than node_capacity nodes.
union work_room {
  pair_lists pairs;
  frame stack[node_capacity];
  breadth_queue queue;
};

}  // namespace subtree_sums
