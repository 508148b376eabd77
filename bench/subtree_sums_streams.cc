// SPDX-License-Identifier: MIT
// The subtree-sum programs' algorithm on the standard streams, as a user
// would first write it: the same node table and evaluation, with >> and <<.
// Built as subtree-sums[-ondemand]-{untied,default}-streams.
#include <algorithm>
#include <iostream>

#include "subtree_sums/node_table.h"
#include "subtree_sums/subtree_sums_eager.h"
#include "subtree_sums/subtree_sums_ondemand.h"
#include "subtree_sums/subtree_tables.h"

using namespace subtree_sums;

int main() {
#ifdef UNTIED
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
#endif
  static subtree_tables tables;
  clear_tables(tables);
  node_table& t = tables.forest;
  std::int32_t n = 0;
  std::cin >> n;
  t.n = std::max(n, 0);
  for (std::int32_t v = 1; v <= n; ++v) {
    std::cin >> t.sum[v];
  }
  for (std::int32_t i = 0; i + 1 < n; ++i) {
    const auto at = 2 * static_cast<std::size_t>(i);
    std::cin >> tables.room.pairs.values[at] >> tables.room.pairs.values[at + 1];
  }
  group_children(t, tables.room.pairs, n > 0 ? n - 1 : 0);
#ifndef ONDEMAND
  eager::compute_sum(tables, 1);
#endif
  std::int32_t q = 0;
  std::cin >> q;
  for (std::int32_t i = 0; i < q; ++i) {
    std::int32_t x = 0;
    std::cin >> x;
#ifdef ONDEMAND
    std::cout << ondemand::sum_of(tables, x).sum << ' ';
#else
    std::cout << t.sum[x] << ' ';
#endif
  }
  return 0;
}
