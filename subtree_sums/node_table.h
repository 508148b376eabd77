// SPDX-License-Identifier: MIT
// The weighted forest that both subtree-sum programs read and evaluate.
#pragma once

#include <cstdint>
#include <span>

namespace subtree_sums {

struct pair_lists;

// Node slots 0 through 100004; the input's n is at most 100004.
inline constexpr std::int32_t node_capacity = 100005;
inline constexpr std::int32_t max_node = node_capacity - 1;

// How far evaluation has got with a node.
enum class visit : std::uint8_t { not_started, in_progress, done };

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

}  // namespace subtree_sums
