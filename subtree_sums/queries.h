// The query half of both subtree-sum programs.
#pragma once

#include <cstdint>
#include <string>

#include "int_stream/int_reader.h"
#include "int_stream/int_writer.h"
#include "subtree_sums/evaluate.h"
#include "subtree_sums/node_table.h"

namespace subtree_sums {

// Reads the query count q and then q node indices. For each index x it
// writes answer(x).sum and one space before reading the next index (the
// reader flushes `out` before it blocks). Returns an empty string, or a
// one-line description of the first query that could not be read or
// answered; the answers before it stay written.
template <class Answer>
std::string answer_queries(int_stream::int_reader& in, int_stream::int_writer& out,
                           Answer answer) {
  using int_stream::read_status;
  std::int32_t q = 0;
  if (read_status s = read_int(in, q); s != read_status::ok)
    return read_failure_message(in, s, "query count");
  for (std::int64_t i = 1; i <= q; ++i) {
    std::int32_t x = 0;
    if (read_status s = read_int(in, x); s != read_status::ok)
      return read_failure_message(in, s, "query " + std::to_string(i));
    if (!valid_node(x)) return "query " + std::to_string(i) + ": " + node_range_message(x);
    const evaluation e = answer(x);
    if (e.on_cycle >= 0) return "query " + std::to_string(i) + ": " + cycle_message(e.on_cycle);
    write_answer(out, e.sum);
  }
  return {};
}

}  // namespace subtree_sums
