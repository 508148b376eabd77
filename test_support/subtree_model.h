// SPDX-License-Identifier: MIT
// What each subtree-sum program must write for a forest, worked out by
// plain recursion from the programs' documented rules (the README's
// tables) and sharing nothing with their code, so that a fault in what
// the two programs share cannot pass a comparison with it.
#pragma once

#include <string>

#include "test_support/forest_inputs.h"

namespace test_support {

struct expected_run {
  std::string out;     // every answer, each followed by one space
  bool cycle = false;  // it then stops, refusing a cycle that it runs into
};

// subtree-sums: everything node 1 reaches through child lists is summed
// before any query is read, slot 0 and slots above n as nodes of weight 0
// with their children; a reached node answers its sum, an unreached node
// in 1..n -1, and an unreached slot 0 or slot above n 0. A cycle that node
// 1 reaches stops it before the first answer.
expected_run subtree_sums_model(const forest& f);

// subtree-sums-ondemand: each query in 1..n answers its own subtree sum,
// slot 0 and slots above n answer 0 and count as 0 in other sums, their
// children never looked at. A cycle that a query reaches stops it there,
// after the answers before it.
expected_run subtree_sums_ondemand_model(const forest& f);

}  // namespace test_support
