#include "subtree_sums/node_table.h"

#include <algorithm>

namespace subtree_sums {

using int_stream::read_status;

std::string node_range_message(std::int32_t v) {
  return "node " + std::to_string(v) + " lies outside 0 through " + std::to_string(max_node);
}

namespace {

// Reads one node index of pair `pair`; `role` is "child" or "parent".
std::string read_pair_node(int_stream::int_reader& in, std::int32_t pair, const char* role,
                           std::int32_t& v) {
  if (read_status s = read_int(in, v); s != read_status::ok)
    return read_failure_message(in, s, std::string(role) + " of pair " + std::to_string(pair));
  if (!valid_node(v))
    return std::string(role) + " of pair " + std::to_string(pair) + ": " + node_range_message(v);
  return {};
}

}  // namespace

// A counting sort.
void group_children(node_table& t, std::int32_t pairs) {
  for (std::int32_t i = 0; i < pairs; ++i) ++t.first_child[t.scratch.pairs.parent[i]];
  // Running totals: first_child now holds the end of each node's list...
  for (std::int32_t v = 1; v <= node_capacity; ++v) t.first_child[v] += t.first_child[v - 1];
  // ...and filling each list from its end, last pair first, leaves it at the
  // list's start with the children in input order.
  for (std::int32_t i = pairs - 1; i >= 0; --i)
    t.child_list[--t.first_child[t.scratch.pairs.parent[i]]] = t.scratch.pairs.child[i];
}

void clear_table(node_table& t) {
  if (!t.used) return;
  std::fill(std::begin(t.weight), std::end(t.weight), 0);
  std::fill(std::begin(t.sum), std::end(t.sum), 0);
  std::fill(std::begin(t.state), std::end(t.state), visit::not_started);
  std::fill(std::begin(t.first_child), std::end(t.first_child), 0U);
  for (answer_text& a : t.answers) a.length = 0;
  t.used = false;
}

std::string read_tree(int_stream::int_reader& in, node_table& t) {
  clear_table(t);
  t.used = true;

  std::int32_t n = 0;
  if (read_status s = read_int(in, n); s != read_status::ok)
    return read_failure_message(in, s, "node count");
  if (n > max_node)
    return "node count " + std::to_string(n) + " exceeds the limit of " + std::to_string(max_node);

  for (std::int32_t v = 1; v <= n; ++v) {
    if (read_status s = read_int(in, t.weight[v]); s != read_status::ok)
      return read_failure_message(in, s, "weight of node " + std::to_string(v));
    t.sum[v] = not_computed;
  }

  const std::int32_t pairs = std::max(n - 1, 0);
  for (std::int32_t i = 0; i < pairs; ++i) {
    if (std::string e = read_pair_node(in, i + 1, "child", t.scratch.pairs.child[i]); !e.empty())
      return e;
    if (std::string e = read_pair_node(in, i + 1, "parent", t.scratch.pairs.parent[i]); !e.empty())
      return e;
  }
  group_children(t, pairs);
  return {};
}

}  // namespace subtree_sums
