// The query half of both subtree-sum programs.
#pragma once

#include <cstdint>
#include <string>

#include "int_stream/int_reader.h"
#include "int_stream/int_writer.h"
#include "subtree_sums/evaluate.h"
#include "subtree_sums/node_table.h"

namespace subtree_sums {

// Queries taken from the input block at a time: their sums are looked up
// together, so that the lookups' cache misses overlap, then written.
inline constexpr int query_batch = 64;

// Reads the query count q and then q node indices. For each index x it
// writes answer(x).sum and one space before any read that may block (the
// reader flushes `out` first), so a person typing queries sees each answer
// at once. Returns an empty string, or a one-line description of the first
// query that could not be read or answered; the answers before it stay
// written.
template <class Answer>
std::string answer_queries(int_stream::int_reader& in, int_stream::int_writer& out,
                           Answer answer) {
  using int_stream::read_status;
  std::int32_t q = 0;
  if (read_status s = read_int(in, q); s != read_status::ok)
    return read_failure_message(in, s, "query count");
  std::int32_t xs[query_batch];
  std::int32_t sums[query_batch];
  std::int64_t next = 1;  // the number of the next query to read
  while (next <= q) {
    // The queries already in the block, then at most one that needs more.
    int taken = 0;
    while (taken < query_batch && next + taken <= q && read_buffered(in, xs[taken])) ++taken;
    if (taken == 0) {
      if (read_status s = read_int(in, xs[0]); s != read_status::ok)
        return read_failure_message(in, s, "query " + std::to_string(next));
      taken = 1;
    }
    std::string failure;
    int answered = 0;
    for (; answered < taken; ++answered) {
      const std::int32_t x = xs[answered];
      if (!valid_node(x)) {
        failure = node_range_message(x);
        break;
      }
      const evaluation e = answer(x);
      if (e.on_cycle >= 0) {
        failure = cycle_message(e.on_cycle);
        break;
      }
      sums[answered] = e.sum;
    }
    for (int i = 0; i < answered; ++i) write_answer(out, sums[i]);
    if (!failure.empty()) return "query " + std::to_string(next + answered) + ": " + failure;
    next += taken;
  }
  return {};
}

}  // namespace subtree_sums
