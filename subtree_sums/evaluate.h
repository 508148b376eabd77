// Depth-first evaluation of subtree sums, shared by both programs.
#pragma once

#include <cstdint>
#include <string>

#include "subtree_sums/node_table.h"

namespace subtree_sums {

// A subtree sum, or the evaluation's failure: on_cycle is -1, or a node on
// a cycle that the evaluation ran into (then `sum` means nothing).
struct evaluation {
  std::int32_t sum;
  std::int32_t on_cycle;
};

// Adds `part` to the sum of `v`, wrapping as 32-bit two's complement.
inline void add_to_sum(node_table& t, std::int32_t v, std::int32_t part) {
  t.sum[v] = static_cast<std::int32_t>(static_cast<std::uint32_t>(t.sum[v]) +
                                       static_cast<std::uint32_t>(part));
}

// evaluate's common case, breadth first: when no node below `root` that
// `known` rejects is reached twice (no shared child, no cycle), sums them
// all (and renders their answers if `render`) as evaluate would and returns
// true. Otherwise returns false with every node's state and sum as
// read_tree left them, for the depth-first walk. A walk's next node depends
// on the loads of this one, where a queue's are known ahead, so their cache
// misses overlap.
template <class Known>
bool evaluate_tree(node_table& t, std::int32_t root, Known known, bool render) {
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
#if defined(__GNUC__)
    // The child list that the loop reaches eight nodes on lies anywhere in
    // child_list: its loading starts now, and where it starts is read
    // ahead of the loop too.
    if (head + 8 < tail) __builtin_prefetch(&t.child_list[list_begin(t, queue[head + 8].v)]);
#endif
    for (std::uint32_t k = list_begin(t, v), end = list_end(t, v); k != end; ++k) {
      const std::int32_t c = t.child_list[k];
      if (known(t, c)) {
        add_to_sum(t, v, t.sum[c]);
      } else if (t.state[c] == visit::not_started) {
        put(c, v);
      } else {
        // Reached twice: the walk takes over, from the sums read_tree left.
        for (std::size_t i = 0; i < tail; ++i) {
          const std::int32_t u = queue[i].v;
          t.state[u] = visit::not_started;
          t.sum[u] = holds_node(t, u) ? not_computed : 0;
        }
        return false;
      }
    }
  }
  // A node lies after its parent in the queue: from the last to the first,
  // each sum is final when it is added to its parent's.
  for (std::size_t i = tail; i-- > 0;) {
    const std::int32_t v = queue[i].v;
    t.state[v] = visit::done;
    if (i > 0) add_to_sum(t, static_cast<std::int32_t>(queue[i].next), t.sum[v]);
  }
  // Apart from the walk back, whose steps wait on scattered loads: the
  // rendering is work of its own, done many nodes at a time.
  if (render) render_answers(t, queue, tail);
  return true;
}

// Computes the sum of `root`, which must be not_started, and of every node
// below it that `known(t, node)` does not accept as already summed. Each
// node is computed once, with an explicit stack, however many paths lead to
// it and however deep it lies; its sum (weight plus its children's sums,
// wrapping as 32-bit two's complement) is stored, its answer rendered if
// `render`, and it is marked done.
// A child still in_progress closes a cycle: the evaluation stops and names
// it, leaving the nodes on the stack in_progress.
template <class Known>
evaluation evaluate(node_table& t, std::int32_t root, Known known, bool render) {
  if (evaluate_tree(t, root, known, render)) return {t.sum[root], -1};
  frame* const stack = t.stack;
  std::int32_t depth = 0;
  auto enter = [&](std::int32_t v) {
    t.state[v] = visit::in_progress;
    t.sum[v] = t.weight[v];
    const std::uint32_t first = list_begin(t, v);
    stack[depth++] = frame{v, first};
    // The walk goes on to these children next: start loading what it reads
    // of each, which in a shuffled forest lies anywhere in the table.
    for (std::uint32_t k = first, end = list_end(t, v); k != end; ++k) {
      const std::int32_t c = t.child_list[k];
#if defined(__GNUC__)
      __builtin_prefetch(&t.state[c]);
      __builtin_prefetch(&t.children_from[c + 1]);
      __builtin_prefetch(&t.weight[c]);
#endif
    }
  };
  enter(root);
  while (depth > 0) {
    frame& f = stack[depth - 1];
    if (f.next != list_end(t, f.v)) {
      const std::int32_t c = t.child_list[f.next++];
      if (known(t, c)) {
        add_to_sum(t, f.v, t.sum[c]);
      } else if (t.state[c] == visit::in_progress) {
        return {0, c};
      } else {
        enter(c);
      }
      continue;
    }
    t.state[f.v] = visit::done;
    if (render) t.answers[f.v] = pack_answer(t.sum[f.v]);
    if (--depth > 0) add_to_sum(t, stack[depth - 1].v, t.sum[f.v]);
  }
  return {t.sum[root], -1};
}

// "node 7 lies on a cycle"
inline std::string cycle_message(std::int32_t v) {
  return "node " + std::to_string(v) + " lies on a cycle";
}

}  // namespace subtree_sums
