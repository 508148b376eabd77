// SPDX-License-Identifier: MIT
#include "subtree_sums/subtree_sums_eager.h"

#include <optional>
#include <span>

#include "int_stream/int_writer.h"
#include "subtree_sums/node_messages.h"
#include "subtree_sums/queries.h"
#include "subtree_sums/read_tree.h"
#include "subtree_sums/rendering.h"

namespace subtree_sums::eager {

evaluation compute_sum(subtree_tables& t, std::int32_t v) {
  // Every node below v is an ordinary node here, slot 0 and the slots above
  // n too: only a node already summed in this evaluation is skipped.
  // The answers are rendered later, by answer_from_sums.
  const evaluation e = evaluate(
      t.forest, t.room, v,
      [](const node_table& u, std::int32_t c) { return u.state[c] == visit::done; },
      [](std::span<const std::int32_t>) {});
  if (e.on_cycle < 0) {
    // A node that was not reached still holds its weight, where each sum
    // starts so that evaluation loads nothing to start one: it answers
    // not_computed instead, all of them marked in one pass in slot order.
    node_table& f = t.forest;
    for (std::int32_t u = 1; u <= f.n; ++u)
      f.sum[u] = f.state[u] == visit::done ? f.sum[u] : not_computed;
  }
  return e;
}

std::string answer_from_sums(int_stream::int_reader& in, int_stream::int_writer& out,
                             const int_stream::run_settings& settings,
                             int_stream::chunk_threads& threads, subtree_tables& t) {
  return answer_queries(
      in, out, settings, threads, t,
      [&](std::int32_t x) -> std::optional<std::int32_t> {
        render_answer(t, x);
        return std::nullopt;  // every sum is final: no cycle is met any more
      },
      [&](std::int32_t q) {
        // Rendering each answer at its node's first query costs a cache
        // miss and a mispredicted branch; when many queries are to come,
        // one pass over all of them in order costs less. The slots from
        // `named` on keep sum 0 and are rendered at their first query, if
        // any.
        if (q >= render_all_from) render_slots(t, t.forest.named);
      },
      [&] {
        render_slots(t, t.forest.named);
        render_unnamed(t);
        return true;
      });
}

std::string run_subtree_sums(int_stream::int_reader& in, int_stream::int_writer& out,
                             const int_stream::run_settings& settings) {
  static subtree_tables t;
  // Started first, so that they are running by the time the queries come.
  int_stream::chunk_threads threads(in, settings);
  std::string failure = read_tree(in, t);
  if (failure.empty()) {
    if (evaluation e = compute_sum(t, 1); e.on_cycle >= 0)
      failure = cycle_message(e.on_cycle) + " reachable from node 1";
  }
  if (failure.empty()) failure = answer_from_sums(in, out, settings, threads, t);
  return out.finish_output(std::move(failure));
}

}  // namespace subtree_sums::eager
