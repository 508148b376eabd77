// SPDX-License-Identifier: MIT
#include "subtree_sums/subtree_sums_ondemand.h"

#include <algorithm>
#include <span>
#include <vector>

#include "int_stream/int_writer.h"
#include "subtree_sums/queries.h"
#include "subtree_sums/read_tree.h"
#include "subtree_sums/rendering.h"

namespace subtree_sums::ondemand {

evaluation sum_of(subtree_tables& t, std::int32_t v) {
  if (has_sum(t.forest, v)) return {t.forest.sum[v], -1};
  return compute_sum(t, v);
}

evaluation compute_sum(subtree_tables& t, std::int32_t v) {
  // Whether a node is summed is kept apart from its value, so a node whose
  // sum happens to be -1 is not computed again. A node summed now is likely
  // to be asked for: its answer is rendered with the others summed with it.
  return evaluate(
      t.forest, t.room, v, [](const node_table& u, std::int32_t c) { return has_sum(u, c); },
      [&t](std::span<const std::int32_t> nodes) { render_answers(t, nodes); });
}

std::optional<std::int32_t> prepare_answer(subtree_tables& t, std::int32_t v) {
  const evaluation e = sum_of(t, v);
  if (e.on_cycle >= 0) return e.on_cycle;
  // The evaluation rendered what it summed, v among them; a slot outside
  // 1..n, summed from the start, is rendered here.
  if (t.answers.text[v] == 0) render_answer(t, v);
  return std::nullopt;
}

bool render_every_answer(subtree_tables& t) {
  // The tables as they were, for a cycle that stops an evaluation midway.
  const std::vector<std::int32_t> sums(std::begin(t.forest.sum), std::end(t.forest.sum));
  const std::vector<visit> states(std::begin(t.forest.state), std::end(t.forest.state));
  const std::vector<packed_answer> texts(std::begin(t.answers.text), std::end(t.answers.text));
  for (std::int32_t v = 0; v < t.forest.named; ++v) {
    if (t.answers.text[v] != 0) continue;
    if (prepare_answer(t, v)) {
      std::copy(sums.begin(), sums.end(), t.forest.sum);
      std::copy(states.begin(), states.end(), t.forest.state);
      std::copy(texts.begin(), texts.end(), t.answers.text);
      return false;
    }
  }
  render_unnamed(t);
  return true;
}

std::string run_subtree_sums_ondemand(int_stream::int_reader& in, int_stream::int_writer& out,
                                      const int_stream::run_settings& settings) {
  static subtree_tables t;
  // Started first, so that they are running by the time the queries come.
  int_stream::chunk_threads threads(in, settings);
  std::string failure = read_tree(in, t);
  if (failure.empty())
    failure = answer_queries(
        in, out, settings, threads, t, [&](std::int32_t x) { return prepare_answer(t, x); },
        [](std::int32_t) {}, [&] { return render_every_answer(t); });
  return out.finish_output(std::move(failure));
}

}  // namespace subtree_sums::ondemand
