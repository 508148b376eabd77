// SPDX-License-Identifier: MIT
// subtree-sums-ondemand: each subtree sum computed when a query first needs
// it, and kept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "int_stream/run_settings.h"
#include "subtree_sums/evaluate.h"
#include "subtree_sums/node_table.h"
#include "subtree_sums/subtree_tables.h"

namespace int_stream {
class int_reader;
class int_writer;
}  // namespace int_stream

namespace subtree_sums::ondemand {

// Whether node `v` holds its final sum: it was computed, or it is a slot
// outside 1..n, which read_tree left with sum 0 and which counts as summed.
// Told apart by state and index alone, so that a node not yet summed costs
// no load of its sum.
inline bool has_sum(const node_table& t, std::int32_t v) {
  return t.state[v] == visit::done || !holds_node(t, v);
}

// The sum of `v`: the stored one if it has one, else compute_sum(v).
evaluation sum_of(subtree_tables& t, std::int32_t v);

// Computes and stores the sum of `v` and of every node below it that holds
// no sum yet, reaching each child's sum as sum_of does, and renders the
// answer of each node it sums. Each node is computed at most once over a
// run, whatever its sum. `v` must hold none.
evaluation compute_sum(subtree_tables& t, std::int32_t v);

// Makes the answer of `v` ready in t.answers, from sum_of(v). Returns
// the node on a cycle that the summing ran into, if it ran into one.
std::optional<std::int32_t> prepare_answer(subtree_tables& t, std::int32_t v);

// The whole program: reads the forest from `in`, then answers each query
// with sum_of the queried node and a space (a line feed with
// settings.lines). Returns an empty string, or a
// one-line description of what made it stop (bad input, a cycle met by a
// query, a failed write). Not reentrant: it works in one static set of
// tables.
std::string run_subtree_sums_ondemand(int_stream::int_reader& in, int_stream::int_writer& out,
                                      const int_stream::run_settings& settings = {});

}  // namespace subtree_sums::ondemand
