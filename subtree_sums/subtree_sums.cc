#include "subtree_sums/subtree_sums.h"

#include "subtree_sums/queries.h"

namespace subtree_sums::eager {

namespace {

// The common case, breadth first: when no node below `root` is reached
// twice (no shared child, no cycle), sums `root` and every node below it,
// rendering each answer and marking it done, and returns true. Otherwise
// returns false with every node as it was, for the depth-first walk. A
// walk's next node depends on the loads of this one, where the queue's are
// known ahead, so their cache misses overlap.
bool sum_tree(node_table& t, std::int32_t root) {
  // The queue holds each node with its parent; the stack's room is free.
  frame* const queue = t.stack;
  std::size_t tail = 0;
  auto put = [&](std::int32_t v, std::int32_t parent) {
    t.state[v] = visit::in_progress;
    t.sum[v] = t.weight[v];
    queue[tail++] = frame{v, static_cast<std::uint32_t>(parent)};
  };
  put(root, root);
  for (std::size_t head = 0; head < tail; ++head) {
    const std::int32_t v = queue[head].v;
    for (std::uint32_t k = t.first_child[v], end = t.first_child[v + 1]; k != end; ++k) {
      const std::int32_t c = t.child_list[k];
      if (t.state[c] != visit::not_started) {
        // Reached twice: the walk takes over from a table as it was.
        for (std::size_t i = 0; i < tail; ++i) t.state[queue[i].v] = visit::not_started;
        return false;
      }
      put(c, v);
    }
  }
  // A node lies after its parent in the queue: from the last to the first,
  // each sum is final when it is added to its parent's.
  for (std::size_t i = tail; i-- > 0;) {
    const std::int32_t v = queue[i].v;
    t.state[v] = visit::done;
    t.answers[v] = int_stream::pack_answer(t.sum[v]);
    if (i > 0) {
      std::int32_t& to = t.sum[queue[i].next];
      to = static_cast<std::int32_t>(static_cast<std::uint32_t>(to) +
                                     static_cast<std::uint32_t>(t.sum[v]));
    }
  }
  return true;
}

}  // namespace

evaluation compute_sum(node_table& t, std::int32_t v) {
  if (sum_tree(t, v)) return {t.sum[v], -1};
  // Every node below v is an ordinary node here, slot 0 and the slots above
  // n too: only a node already summed in this evaluation is skipped.
  return evaluate(t, v,
                  [](const node_table& u, std::int32_t c) { return u.state[c] == visit::done; });
}

void render_all_answers(node_table& t) {
  for (std::int32_t v = 0; v <= max_node; ++v) {
    if (t.answers[v] == 0) t.answers[v] = int_stream::pack_answer(t.sum[v]);
  }
}

std::string run_subtree_sums(int_stream::int_reader& in, int_stream::int_writer& out) {
  static node_table t;
  std::string failure = read_tree(in, t);
  if (failure.empty()) {
    if (evaluation e = compute_sum(t, 1); e.on_cycle >= 0)
      failure = cycle_message(e.on_cycle) + " reachable from node 1";
  }
  if (failure.empty()) {
    // Every sum is final now. Rendering each answer at its node's first
    // query costs a cache miss and a mispredicted branch; when many queries
    // are to come, all are rendered at once in one pass in order instead.
    failure = answer_queries(
        in, out, t,
        [&](std::int32_t x) {
          return evaluation{t.sum[x], -1};
        },
        [&](std::int32_t q) {
          if (q >= render_all_from) render_all_answers(t);
        });
  }
  return finish_output(out, std::move(failure));
}

}  // namespace subtree_sums::eager
