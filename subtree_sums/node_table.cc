// SPDX-License-Identifier: MIT
#include "subtree_sums/node_table.h"

#include <sys/mman.h>

#include <algorithm>
#include <cassert>
#include <cstddef>

#include "int_stream/int_reader.h"

namespace subtree_sums {

using int_stream::read_status;

std::string node_range_message(std::int32_t v) {
  return "node " + std::to_string(v) + " lies outside 0 through " + std::to_string(max_node);
}

std::string cycle_message(std::int32_t v) {
  return "node " + std::to_string(v) + " lies on a cycle";
}

// A counting sort, with each slot's count kept one entry up, at
// children_from[v + 1], while the lists are filled.
void group_children(node_table& t, const pair_lists& pairs, std::int32_t count) {
  assert(count >= 0 && count < node_capacity);
  std::int32_t top = -1;     // the highest parent
  std::int32_t named = t.n;  // the highest slot named
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t p = pairs.parent(i);
    ++t.children_from[p + 1];
    top = std::max(top, p);
    named = std::max(named, pairs.child(i));
  }
  t.named = std::max(named, top) + 1;
  // Totals from the top down: entry v + 1 now holds how many children slots
  // v and above have, where slot v's list ends...
  for (std::int32_t v = top - 1; v >= 0; --v) t.children_from[v + 1] += t.children_from[v + 2];
  // ...and filling each list from its end, last pair first, leaves entry
  // v + 1 at the list's start, which is where slot v + 1's list ends, with
  // the children in input order.
  for (std::int32_t i = count - 1; i >= 0; --i)
    t.child_list[--t.children_from[pairs.parent(i) + 1]] = pairs.child(i);
  t.children_from[0] = static_cast<std::uint32_t>(count);
}

void prefer_huge_pages(subtree_tables& t) {
#ifdef MADV_HUGEPAGE
  // Only whole huge pages: the tables' start is aligned to one, and their
  // end is rounded down, so the advice never reaches past them.
  const std::size_t whole = sizeof t / huge_page_size * huge_page_size;
  if (whole > 0) ::madvise(&t, whole, MADV_HUGEPAGE);  // refused: 4 KiB pages
#else
  (void)t;
#endif
}

void clear_tables(subtree_tables& t) {
  if (!t.used) return;
  node_table& f = t.forest;
  std::fill(std::begin(f.sum), std::end(f.sum), 0);
  std::fill(std::begin(f.state), std::end(f.state), visit::not_started);
  std::fill(std::begin(f.children_from), std::end(f.children_from), 0U);
  f.n = 0;
  f.named = 0;
  std::fill(std::begin(t.answers.text), std::end(t.answers.text), packed_answer{0});
  t.used = false;
}

std::string read_tree(int_stream::int_reader& in, subtree_tables& tables) {
  std::int32_t n = 0;
  const read_status got_n = read_int(in, n);
  // Before the tables are touched at all, even their `used` flag: a huge
  // page can only back a stretch of memory that no ordinary page does yet.
  if (got_n == read_status::ok && n >= huge_pages_from && n <= max_node) prefer_huge_pages(tables);
  clear_tables(tables);
  tables.used = true;
  node_table& t = tables.forest;
  if (got_n != read_status::ok) return read_failure_message(in, got_n, "node count");
  if (n > max_node)
    return location(in, last_token_offset(in)) + "node count " + std::to_string(n) +
           " exceeds the limit of " + std::to_string(max_node);
  t.n = std::max(n, 0);

  std::string failure = read_values(
      in, n, [](std::int64_t k) { return "weight of node " + std::to_string(k + 1); },
      [&](std::int64_t first, std::span<const std::int32_t> weights, std::string&) {
        for (std::size_t i = 0; i < weights.size(); ++i) {
          const std::int64_t v = first + static_cast<std::int64_t>(i) + 1;
          t.sum[v] = weights[i];
        }
        return weights.size();  // every weight is taken
      });
  if (!failure.empty()) return failure;

  // Value 2i of the pairs is pair i's child, value 2i + 1 its parent. Any n
  // below 2, as low as -2147483648, has no pairs.
  const std::int32_t pairs = n >= 2 ? n - 1 : 0;
  auto pair_value = [](std::int64_t k) {
    return std::string(k % 2 == 0 ? "child" : "parent") + " of pair " + std::to_string(k / 2 + 1);
  };
  failure = read_values(
      in, 2 * std::int64_t{pairs}, pair_value,
      [&](std::int64_t first, std::span<const std::int32_t> values, std::string& refusal) {
        for (std::size_t i = 0; i < values.size(); ++i) {
          const std::int64_t k = first + static_cast<std::int64_t>(i);
          if (!valid_node(values[i])) {
            refusal = pair_value(k) + ": " + node_range_message(values[i]);
            return i;
          }
          tables.room.pairs.values[k] = values[i];
        }
        return values.size();
      });
  if (!failure.empty()) return failure;
  group_children(t, tables.room.pairs, pairs);
  return {};
}

}  // namespace subtree_sums
