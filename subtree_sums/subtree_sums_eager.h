// SPDX-License-Identifier: MIT
// subtree-sums, the eager program: subtree sums below node 1, computed
// before any query.
#pragma once

#include <cstdint>
#include <string>

#include "int_stream/chunked_input.h"
#include "int_stream/run_settings.h"
#include "subtree_sums/evaluate.h"
#include "subtree_sums/node_table.h"
#include "subtree_sums/subtree_tables.h"

namespace int_stream {
class int_reader;
class int_writer;
}  // namespace int_stream

namespace subtree_sums::eager {

// The answer of a node in 1..n that node 1 does not reach.
inline constexpr std::int32_t not_computed = -1;

// Computes and stores the sum of `v` and of every node below it, each
// node once, over a forest as read_tree leaves it; then gives every node
// in 1..n that `v` does not reach the sum not_computed. Returns the sum,
// or the cycle met on the way (then the sums below `v` mean nothing).
evaluation compute_sum(subtree_tables& t, std::int32_t v);

// The least query count for which every answer is rendered before the
// first query: a quarter of the slots, past which a pass over all of them
// costs less than rendering those asked for one by one.
inline constexpr std::int32_t render_all_from = node_capacity / 4;

// The query half of the program, once every sum is final: reads the
// queries and answers each with the sum of its slot. A node in 1..n that
// node 1 does not reach answers not_computed (-1), as compute_sum left
// it, and slot 0 or a slot above n that node 1 does not reach, the 0 it
// started with. The answers are rendered all at once when q is at least
// render_all_from, and otherwise each at its slot's first query.
std::string answer_from_sums(int_stream::int_reader& in, int_stream::int_writer& out,
                             const int_stream::run_settings& settings,
                             int_stream::chunk_threads& threads, subtree_tables& t);

// The whole program: reads the forest from `in`, computes every sum below
// node 1, then answers each query with the stored sum of the queried node
// and a space (a line feed with settings.lines). Returns an empty string, or a one-line description
// of what made it stop (bad input, a cycle below node 1, a failed write). Not reentrant: it works
// in one static set of tables.
std::string run_subtree_sums(int_stream::int_reader& in, int_stream::int_writer& out,
                             const int_stream::run_settings& settings = {});

}  // namespace subtree_sums::eager
