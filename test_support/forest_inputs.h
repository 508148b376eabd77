// SPDX-License-Identifier: MIT
// Inputs for the subtree-sum programs with shapes that stress evaluation.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

// An input as the programs read it: n; the weights of nodes 1..n, max(n, 0)
// of them; the pairs, max(n - 1, 0) of them; the query count as written
// and the max(q, 0) queries.
struct forest {
  std::int32_t n = 0;
  std::vector<std::int32_t> weights;
  std::vector<std::pair<std::int32_t, std::int32_t>> pairs;  // (child, parent)
  std::int32_t q = 0;
  std::vector<std::int32_t> queries;
};

// The forest as text, one pair a line.
std::string forest_text(const forest& f);

// n nodes in one chain below node 1: node i + 1 is the only child of node i.
// Node i weighs weights[i - 1]; the queries follow.
std::string chain_input(const std::vector<std::int32_t>& weights,
                        const std::vector<std::int32_t>& queries);

// A ladder of `levels` nodes, each weighing 1, where node i names node i + 1
// as its child twice: 2^(levels - 1) paths lead from node 1 to the last.
// It has n = 2 * levels - 1 nodes so that its pairs are exactly n - 1; the
// nodes past the ladder weigh 0 and have no parent.
std::string ladder_input(std::int32_t levels, const std::vector<std::int32_t>& queries);

// The ladder's sums, as 32-bit wrapping arithmetic gives them: sums[i - 1]
// for node i.
std::vector<std::int32_t> ladder_sums(std::int32_t levels);

// "q x1 x2 ..."
std::string query_text(const std::vector<std::int32_t>& queries);

}  // namespace test_support
