// SPDX-License-Identifier: MIT
#include "subtree_sums/rendering.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

#include "subtree_sums/answer_packer.h"

namespace subtree_sums {

// Turns final sums into packed answer texts. Scattered nodes are gathered into stack arrays of 64,
// packed together and written back to their slots, so 150 nodes take calls of 64, 64 and 22. A run
// of slots from 0 needs no gathering, since sums and texts are both indexed by slot.
void render_many(subtree_tables& t, std::span<const std::int32_t> nodes) {
  const answer_packer pack = packer_paths().best();
  constexpr std::size_t chunk = 64;
  std::int32_t sums[chunk];
  packed_answer texts[chunk];
  for (std::size_t start = 0; start < nodes.size(); start += chunk) {
    const std::size_t size = std::min(chunk, nodes.size() - start);
    for (std::size_t i = 0; i < size; ++i) sums[i] = t.forest.sum[nodes[start + i]];
    pack(sums, texts, size);
    for (std::size_t i = 0; i < size; ++i) t.answers.text[nodes[start + i]] = texts[i];
  }
}

void render_unnamed(subtree_tables& t) {
  // Packs 0 once and copies it, without loading any sum.
  std::fill(std::begin(t.answers.text) + t.forest.named, std::end(t.answers.text), pack_answer(0));
}

void render_slots(subtree_tables& t, std::int32_t end) {
  assert(end >= 0 && end <= node_capacity);
  packer_paths().best()(t.forest.sum, t.answers.text, static_cast<std::size_t>(end));
}

}  // namespace subtree_sums
