// Writing the answers of a run of queries at once, looked up in the table
// of packed answers and written with the widest vectors the processor has.
// The choice among the ways to do it, for tests and benchmarks of each, is
// in answer_writer_paths.h.
#pragma once

#include <algorithm>
#include <cassert>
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

// Asks for the cache line that holds the answer of query `x` in `table`
// (not empty): a hint alone, which reads nothing, so that an answer
// rendered after it is still read as it is then. An index outside the
// table asks for its last slot's line instead.
inline void prefetch_answer(std::span<const packed_answer> table, std::int32_t x) {
  assert(!table.empty());
  const auto last = static_cast<std::uint32_t>(table.size() - 1);
  __builtin_prefetch(table.data() + std::min(static_cast<std::uint32_t>(x), last));
}

// prefetch_answer for each of next[from, ...).
inline void prefetch_answers(std::span<const packed_answer> table,
                             std::span<const std::int32_t> next, std::size_t from) {
  for (std::size_t i = from; i < next.size(); ++i) prefetch_answer(table, next[i]);
}

// Writes answer_in(table, queries[i]) for i from 0 on, each text followed
// by a space, at `out`, up to the end of `queries` or the first query whose
// answer is 0, which it leaves unwritten. Asks on the way for the lines
// of the answers of `next`, the queries that come after these
// (prefetch_answer), a few with each step of the writing, so that they
// load while these are written and the next run is read. Writes at most
// queries.size() * longest_answer bytes; its stores may reach up to
// int_stream::writer_slack bytes past the end of what it wrote, so `out`
// may be the room that an int_writer gives for that many bytes. The
// lookups are in the writer itself, so that each path can load the answers
// where its vectors want them.
using answer_run_writer = answers_written (*)(char* out, std::span<const packed_answer> table,
                                              std::span<const std::int32_t> queries,
                                              std::span<const std::int32_t> next);

// Every path stores no more than a vector of 64 bytes from where it stands,
// and never stands past the end of what it wrote.
static_assert(int_stream::writer_slack >= 64 && int_stream::writer_slack >= packed_answer_room);

// The fastest run writer built in that this processor can run, chosen once.
answer_run_writer best_answer_writer();

}  // namespace subtree_sums
