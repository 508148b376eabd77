// SPDX-License-Identifier: MIT
#include "subtree_sums/node_table.h"

#include <algorithm>
#include <cassert>

#include "subtree_sums/pair_lists.h"

namespace subtree_sums {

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

}  // namespace subtree_sums
