// SPDX-License-Identifier: MIT
// What a subtree-sum program works in: one region of fixed size, which a
// large forest's may have in huge pages.
#pragma once

#include <cstddef>
#include <cstdint>

#include "subtree_sums/node_table.h"
#include "subtree_sums/packed_answer.h"
#include "subtree_sums/work_room.h"

namespace subtree_sums {

// The size of a huge page, where the system has them.
inline constexpr std::size_t huge_page_size = std::size_t{1} << 21;

// Each node's answer, rendered once its sum is final, so that a node asked
// for again and again is formatted once; 0 until then.
struct answer_table {
  packed_answer text[node_capacity];
};

// The forest, the answers rendered from its sums, and the room beside
// them. Nothing here is allocated: it is one region of fixed size, aligned
// so that a large forest's can lie in huge pages. The room comes last: a
// shallow forest touches only the starts of its arrays.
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

}  // namespace subtree_sums
