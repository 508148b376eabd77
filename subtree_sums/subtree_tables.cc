// SPDX-License-Identifier: MIT
#include "subtree_sums/subtree_tables.h"

#include <sys/mman.h>

#include <algorithm>
#include <iterator>

namespace subtree_sums {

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

}  // namespace subtree_sums
