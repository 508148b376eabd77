// SPDX-License-Identifier: MIT
// Writing the answers of a run of queries at once, looked up in the table
// of packed answers and written with the widest vectors the processor has.
// The choice among the ways to do it, for tests and benchmarks of each, is
// in answer_writer_paths.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "int_stream/int_writer.h"
#include "subtree_sums/packed_answer.h"

namespace subtree_sums {

// What an answer_run_writer did: the end of what it wrote, and how many of
// the queries it answered.
struct answers_written {
  char* end;
  std::size_t count;
};

// The answer of query `x` in `table`, or 0 where x names no slot of it
// or the slot's answer is not rendered yet: where the program must step in.
inline packed_answer answer_in(std::span<const packed_answer> table, std::int32_t x) {
  const auto slot = static_cast<std::uint32_t>(x);
  return slot < table.size() ? table[slot] : packed_answer{0};
}

// Looks up answer_in(table, queries[i]) into texts[i] for i from 0 on, up
// to the end of `queries` or the first answer that is 0, and returns how
// many it found: the lookups of the writers that write a run's texts from
// memory, all before any is written, so that the loads do not wait for
// each other and their misses overlap. Never inlined: in a function of its
// own, the loop keeps everything it needs in registers. Aligned to 64
// bytes, so that where the linker happens to place it does not decide how
// fast its loop runs.
[[gnu::noinline, gnu::aligned(64)]] inline std::size_t look_up_answers(
    std::span<const packed_answer> table, std::span<const std::int32_t> queries,
    packed_answer* texts) {
  std::size_t found = 0;
  for (; found < queries.size(); ++found) {
    const packed_answer text = answer_in(table, queries[found]);
    if (text == 0) break;
    texts[found] = text;
  }
  return found;
}

// Writes answer_in(table, queries[i]) for i from 0 on, each text's codes
// made bytes by `chars` (so each followed by a space or a line feed), at
// `out`, up to the end of `queries` or the first query whose
// answer is 0, which it leaves unwritten. Writes at most
// queries.size() * longest_answer bytes; its stores may reach up to
// int_stream::writer_slack bytes past the end of what it wrote, so `out`
// may be the room that an int_writer gives for that many bytes. The
// lookups are in the writer itself, so that each path can load the answers
// where its vectors want them.
using answer_run_writer = answers_written (*)(char* out, std::span<const packed_answer> table,
                                              std::span<const std::int32_t> queries,
                                              const answer_chars& chars);

// Every path stores no more than a vector of 64 bytes from where it stands,
// and never stands past the end of what it wrote.
static_assert(int_stream::writer_slack >= 64 && int_stream::writer_slack >= packed_answer_room);

// The fastest run writer built in that this processor can run, chosen once.
answer_run_writer best_answer_writer();

}  // namespace subtree_sums
