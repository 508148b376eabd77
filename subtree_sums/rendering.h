// SPDX-License-Identifier: MIT
// Rendering answers: a node's final sum packed, once, into the text that
// the queries write (queries.h). Each program says when it renders; these
// are the ways it can.
#pragma once

#include <cstdint>
#include <span>

#include "subtree_sums/packed_answer.h"
#include "subtree_sums/subtree_tables.h"

namespace subtree_sums {

// Renders the answer of slot `v` from its sum, which must be final.
inline void render_answer(subtree_tables& t, std::int32_t v) {
  t.answers.text[v] = pack_answer(t.forest.sum[v]);
}

// render_answer for many nodes, many at a time with the fastest answer
// packer.
void render_many(subtree_tables& t, std::span<const std::int32_t> nodes);

// render_answer for each of `nodes`: a lone node in place, where the
// fastest packer would cost more than it saves, more through render_many.
inline void render_answers(subtree_tables& t, std::span<const std::int32_t> nodes) {
  if (nodes.size() == 1) {
    render_answer(t, nodes[0]);
  } else {
    render_many(t, nodes);
  }
}

// render_answer for every slot below `end`, in one pass in slot order.
void render_slots(subtree_tables& t, std::int32_t end);

// render_answer for every slot from t.forest.named on, each of which
// holds sum 0: one text for them all.
void render_unnamed(subtree_tables& t);

}  // namespace subtree_sums
