#include "subtree_sums/subtree_sums.h"

#include "subtree_sums/answer_packer.h"
#include "subtree_sums/queries.h"

namespace subtree_sums::eager {

evaluation compute_sum(node_table& t, std::int32_t v) {
  // Every node below v is an ordinary node here, slot 0 and the slots above
  // n too: only a node already summed in this evaluation is skipped.
  // The answers are rendered later, all at once or each at its first query.
  return evaluate(
      t, v, [](const node_table& u, std::int32_t c) { return u.state[c] == visit::done; }, false);
}

void render_all_answers(node_table& t) {
  // The slots from `named` on keep sum 0 and are rendered at their first
  // query, if any.
  packer_paths().best()(t.sum, t.answers, static_cast<std::size_t>(t.named));
}

void render_for_queries(node_table& t, std::int32_t q) {
  // Rendering each answer at its node's first query costs a cache miss and
  // a mispredicted branch; when many queries are to come, one pass over all
  // of them in order costs less.
  if (q >= render_all_from) render_all_answers(t);
}

std::int32_t render_answer(node_table& t, std::int32_t v) {
  t.answers[v] = pack_answer(t.sum[v]);
  return -1;
}

std::string run_subtree_sums(int_stream::int_reader& in, int_stream::int_writer& out) {
  static node_table t;
  std::string failure = read_tree(in, t);
  if (failure.empty()) {
    if (evaluation e = compute_sum(t, 1); e.on_cycle >= 0)
      failure = cycle_message(e.on_cycle) + " reachable from node 1";
  }
  if (failure.empty()) {
    // Every slot's sum is final now.
    failure = answer_queries(
        in, out, t, [&](std::int32_t x) { return render_answer(t, x); },
        [&](std::int32_t q) { render_for_queries(t, q); });
  }
  return finish_output(out, std::move(failure));
}

}  // namespace subtree_sums::eager
