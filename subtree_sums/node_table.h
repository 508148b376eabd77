// SPDX-License-Identifier: MIT
// The weighted forest that both subtree-sum programs read and evaluate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "subtree_sums/packed_answer.h"

namespace int_stream {
class int_reader;
}

namespace subtree_sums {

// The size of a huge page, where the system has them.
inline constexpr std::size_t huge_page_size = std::size_t{1} << 21;

// Node slots 0 through 100004; the input's n is at most 100004.
inline constexpr std::int32_t node_capacity = 100005;
inline constexpr std::int32_t max_node = node_capacity - 1;

// How far evaluation has got with a node.
enum class visit : std::uint8_t { not_started, in_progress, done };

// One node of the depth-first walk in progress and the next of its
// children to look at. Its sum meanwhile holds the wrapping total of its
// weight and of the children's sums added so far.
struct frame {
  std::int32_t v;
  std::uint32_t next;
};

// The breadth-first pass's queue: nodes[i] is its ith node, parents[i]
// the node whose sum that node's goes into, and [begins[i], ends[i]) where
// its children lie in child_list. The nodes lie apart from the rest so
// that those whose sums become final form a list of their own.
struct breadth_queue {
  std::int32_t nodes[node_capacity];
  std::int32_t parents[node_capacity];
  std::uint32_t begins[node_capacity];
  std::uint32_t ends[node_capacity];
};

// The pairs as read, before they are grouped: pair i is (values[2i],
// values[2i + 1]), its child and its parent, just as they come in.
struct pair_lists {
  std::int32_t values[2 * node_capacity];

  std::int32_t child(std::int32_t i) const { return values[2 * static_cast<std::size_t>(i)]; }
  std::int32_t parent(std::int32_t i) const { return values[2 * static_cast<std::size_t>(i) + 1]; }
};

// The forest, one entry per node slot in each array. Each field has an
// array of its own, so that a walk or a query brings into the cache only
// the fields it uses. Child lists are stored flat, grouped by parent, each
// in input order.
struct node_table {
  // A node's weight until evaluation sums it, then its sum: nothing reads
  // a weight again once the node is summed, so it is not kept apart.
  std::int32_t sum[node_capacity];
  visit state[node_capacity];
  // children_from[v] is how many children slots v and above have between
  // them. The lists lie in child_list from the highest parent's down, so
  // slot v's children are child_list[children_from[v + 1], children_from[v])
  // (see list_begin, list_end), and every slot past the highest parent has
  // none with its entry never written: grouping touches only the slots the
  // input names.
  std::uint32_t children_from[node_capacity + 1];
  std::int32_t child_list[node_capacity];
  // The n that read_tree read, or 0 for any n below 1: the slots that hold
  // nodes are 1..n.
  std::int32_t n;
  // One past the highest slot that the input names, as n or in a pair, as
  // group_children leaves it: the slots from here on have weight 0, no
  // children and sum 0, and a walk from a slot below never reaches them.
  std::int32_t named;
};

// Each node's answer, rendered once its sum is final, so that a node asked
// for again and again is formatted once; 0 until then.
struct answer_table {
  packed_answer text[node_capacity];
};

// The room that reading a forest and evaluating it take in turn: read_tree
// keeps the pairs here until it has grouped them into the forest, and then
// each evaluation keeps here the depth-first walk's explicit stack or the
// breadth-first pass's queue. Each use writes whatever it reads, so nothing
// here outlives the use that wrote it. A node enters the stack or the
// queue only as it becomes in_progress, so neither ever holds more than
// node_capacity nodes.
union work_room {
  pair_lists pairs;
  frame stack[node_capacity];
  breadth_queue queue;
};

// What a subtree-sum program works in: the forest, the answers rendered
// from its sums, and the room beside them. Nothing here is allocated: it
// is one block of fixed size, aligned so that a large forest's can lie in
// huge pages. The room comes last: a shallow forest touches only the
// starts of its arrays.
struct alignas(huge_page_size) subtree_tables {
  node_table forest;
  answer_table answers;
  work_room room;
  // Whether anything above has been written since the tables were all
  // zero, as they start: the first read_tree of a run need not clear them.
  bool used;
};
// A large forest's tables lie in two huge pages, whatever of them it
// touches: what the arrays leave of those pages is room for them to grow
// into at no cost in memory there.
static_assert(sizeof(subtree_tables) == 2 * huge_page_size);

// Where slot v's children start and end in child_list.
inline std::uint32_t list_begin(const node_table& t, std::int32_t v) {
  return t.children_from[v + 1];
}
inline std::uint32_t list_end(const node_table& t, std::int32_t v) { return t.children_from[v]; }

inline std::span<const std::int32_t> children(const node_table& t, std::int32_t v) {
  return {t.child_list + list_begin(t, v), t.child_list + list_end(t, v)};
}

inline bool valid_node(std::int32_t v) { return v >= 0 && v <= max_node; }

// Whether slot `v` holds one of the nodes 1..n that read_tree read, rather
// than slot 0 or a slot above n.
inline bool holds_node(const node_table& t, std::int32_t v) { return v >= 1 && v <= t.n; }

// Groups the first `count` pairs of `pairs` by parent into t's child_list,
// keeping input order within each parent, and sets children_from; then sets
// `named` from `n` and the pairs. Expects every children_from to be 0. Its
// work follows the pairs and the highest parent, not the capacity.
void group_children(node_table& t, const pair_lists& pairs, std::int32_t count);

// Asks the system to back the tables with huge pages where it can: one
// fault then maps 2 MiB instead of 4 KiB. Only worth it for a forest large
// enough to touch most of them: a small one would take far more memory
// than it uses. Must come before the tables' memory is first touched to
// have its full effect; harmless after.
void prefer_huge_pages(subtree_tables& t);

// The least n for which read_tree calls prefer_huge_pages: an eighth of the
// slots.
inline constexpr std::int32_t huge_pages_from = node_capacity / 8;

// Makes every slot weigh 0 (sum 0), not_started, with no children and
// no rendered answer, as the tables start, if they have been used.
void clear_tables(subtree_tables& t);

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

// "node 100005 lies outside 0 through 100004", for a bad index `v`.
std::string node_range_message(std::int32_t v);

// "node 7 lies on a cycle", for a node `v` that closes one.
std::string cycle_message(std::int32_t v);

}  // namespace subtree_sums
