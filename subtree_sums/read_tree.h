// SPDX-License-Identifier: MIT
// Reading a forest, the first half of both subtree-sum programs' input.
#pragma once

#include <string>

#include "subtree_sums/subtree_tables.h"

namespace int_stream {
class int_reader;
}

namespace subtree_sums {

// Reads n, the weights of nodes 1..n and n - 1 (child, parent) pairs into
// the forest of `t`, replacing whatever it held (zero tables, as static
// ones start, need no clearing first), with no answer rendered. Afterwards
// nodes 1..n hold their weights as their sums, every other slot sum 0
// (weight 0), and every node is not_started. n <= 0 reads no
// weights and no pairs, n == 1 no pairs. Returns an empty string, or a
// one-line description of what is wrong with the input: a value that
// cannot be read, n above 100004, or a node index in a pair outside
// 0..100004.
std::string read_tree(int_stream::int_reader& in, subtree_tables& t);

}  // namespace subtree_sums
