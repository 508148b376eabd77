// SPDX-License-Identifier: MIT
// Evaluation of subtree sums, shared by both programs: breadth first where
// no node is reached twice, as in a tree, and otherwise depth first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "subtree_sums/evaluation_lists.h"
#include "subtree_sums/node_table.h"
#include "subtree_sums/work_room.h"

namespace subtree_sums {

// A subtree sum, or the evaluation's failure: on_cycle is -1, or a node on
// a cycle that the evaluation ran into (then `sum` means nothing).
struct evaluation {
  std::int32_t sum;
  std::int32_t on_cycle;
};

// Adds `part`, as its 32 bits, to the sum of `v`, wrapping as 32-bit two's
// complement.
inline void add_to_sum(node_table& t, std::int32_t v, std::uint32_t part) {
  t.sum[v] = static_cast<std::int32_t>(static_cast<std::uint32_t>(t.sum[v]) + part);
}

// evaluate's common case, breadth first: when no node below `root` that
// `known` rejects is reached twice (no shared child, no cycle), sums them
// all as evaluate would, hands them to `summed` at once, and returns true.
// Otherwise returns false with every node's state and sum as they were,
// for the depth-first walk. A walk's next node depends on the loads of
// this one, where a queue's are known ahead, so their cache misses overlap.
template <class Known, class Summed>
bool evaluate_tree(node_table& t, work_room& room, std::int32_t root, Known known, Summed summed) {
  std::int32_t* const nodes = room.queue.nodes;
  std::int32_t* const parents = room.queue.parents;
  std::uint32_t* const begins = room.queue.begins;
  std::uint32_t* const ends = room.queue.ends;
  std::size_t tail = 0;
  // A node's list bounds are read as it is put, where nothing waits for
  // them, and not as it is taken, where the loop over its children would.
  auto put = [&](std::int32_t v, std::int32_t parent) {
    t.state[v] = visit::in_progress;
    nodes[tail] = v;
    parents[tail] = parent;
    begins[tail] = list_begin(t, v);
    ends[tail] = list_end(t, v);
    ++tail;
  };
  put(root, root);
  for (std::size_t head = 0; head < tail; ++head) {
    const std::int32_t v = nodes[head];
#if defined(__GNUC__)
    // The child list that the loop reaches eight nodes on lies anywhere in
    // child_list: its loading starts now.
    if (head + 8 < tail) __builtin_prefetch(&t.child_list[begins[head + 8]]);
#endif
    std::uint32_t known_sum = 0;
    for (std::uint32_t k = begins[head], end = ends[head]; k != end; ++k) {
      const std::int32_t c = t.child_list[k];
      if (known(t, c)) {
        known_sum += static_cast<std::uint32_t>(t.sum[c]);
      } else if (t.state[c] == visit::not_started) {
        put(c, v);
      } else {
        // Reached twice: the walk takes over. The nodes before this one
        // give back what their known children added, so that every sum
        // is its weight again (no node becomes known during the pass).
        for (std::size_t i = 0; i < head; ++i) {
          for (const std::int32_t u : children(t, nodes[i]))
            if (known(t, u)) add_to_sum(t, nodes[i], 0U - static_cast<std::uint32_t>(t.sum[u]));
        }
        for (std::size_t i = 0; i < tail; ++i) t.state[nodes[i]] = visit::not_started;
        return false;
      }
    }
    // Most nodes have no known child: their sums, which lie anywhere in
    // the table, are not touched until the walk back.
    if (known_sum != 0) add_to_sum(t, v, known_sum);
  }
  // A node lies after its parent in the queue: from the last to the first,
  // each sum is final when it is added to its parent's.
  for (std::size_t i = tail; i-- > 0;) {
    const std::int32_t v = nodes[i];
    t.state[v] = visit::done;
    if (i > 0) add_to_sum(t, parents[i], t.sum[v]);
  }
  // Apart from the walk back, whose steps wait on scattered loads: what is
  // done with the sums is work of its own, done many nodes at a time.
  summed(std::span<const std::int32_t>(nodes, tail));
  return true;
}

// Computes the sum of `root`, which must be not_started, and of every node
// below it that `known(t, node)` does not accept as already summed, with
// `room` for its stack or queue. Every node not_started must hold its
// weight as its sum, as read_tree leaves it: a node's sum starts there, so
// that reaching a node reads nothing of it but its state. Each
// node is computed once, with an explicit stack, however many paths lead to
// it and however deep it lies; its sum (weight plus its children's sums,
// wrapping as 32-bit two's complement) is stored and it is marked done.
// Every node whose sum becomes final is handed to summed(nodes), with
// `nodes` a span valid only during the call: in one call for the
// breadth-first pass, each in its own for the depth-first walk.
// A child still in_progress closes a cycle: the evaluation stops and names
// it, leaving the nodes on the stack in_progress.
template <class Known, class Summed>
evaluation evaluate(node_table& t, work_room& room, std::int32_t root, Known known, Summed summed) {
  if (evaluate_tree(t, room, root, known, summed)) return {t.sum[root], -1};
  frame* const stack = room.stack;
  std::int32_t depth = 0;
  auto enter = [&](std::int32_t v) {
    t.state[v] = visit::in_progress;
    const std::uint32_t first = list_begin(t, v);
    stack[depth++] = frame{v, first};
    // The walk goes on to these children next: start loading what it reads
    // of each, which in a shuffled forest lies anywhere in the table.
    for (std::uint32_t k = first, end = list_end(t, v); k != end; ++k) {
      const std::int32_t c = t.child_list[k];
#if defined(__GNUC__)
      __builtin_prefetch(&t.state[c]);
      __builtin_prefetch(&t.children_from[c + 1]);
      __builtin_prefetch(&t.sum[c]);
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
    summed(std::span<const std::int32_t>(&f.v, 1));
    if (--depth > 0) add_to_sum(t, stack[depth - 1].v, t.sum[f.v]);
  }
  return {t.sum[root], -1};
}

}  // namespace subtree_sums
