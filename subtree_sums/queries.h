// The query half of both subtree-sum programs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "int_stream/answer_writer.h"
#include "int_stream/int_reader.h"
#include "int_stream/int_writer.h"
#include "int_stream/packed_answer.h"
#include "subtree_sums/evaluate.h"
#include "subtree_sums/node_table.h"

namespace subtree_sums {

// Queries taken from the input block at a time. Their answers are looked
// up in one loop whose steps do not wait for each other, so the lookups'
// cache misses overlap without any prefetching (which measured no faster).
inline constexpr std::size_t query_batch = 64;
static_assert(query_batch * int_stream::packed_answer_room + int_stream::answer_run_slack <=
              int_stream::writer_file_capacity);

// Reads the query count q and then q node indices. For each index x it
// writes answer(x).sum and one space, where answer(x) gives x's final sum
// (it is asked once per node: the text is kept in t.answers). Calls
// counted(q) once q is read, before any query. Every answer is written
// before any read that may block (the reader flushes `out` first), so a
// person typing queries sees each answer at once. Returns an empty string,
// or a one-line description of the first query that could not be read or
// answered, with the reader just after it; the answers before it stay
// written.
template <class Answer, class Counted>
std::string answer_queries(int_stream::int_reader& in, int_stream::int_writer& out, node_table& t,
                           Answer answer, Counted counted) {
  using int_stream::read_status;
  std::int32_t q = 0;
  if (read_status s = read_int(in, q); s != read_status::ok)
    return read_failure_message(in, s, "query count");
  counted(q);
  std::int32_t xs[query_batch];
  const int_stream::answer_run_writer write = int_stream::best_answer_writer();
  std::int64_t next = 1;  // the number of the next query to read
  while (next <= q) {
    // The queries already in the block, or else one through a read that
    // may block, once the answers so far are out.
    int_stream::value_run run;
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(query_batch, q - next + 1));
    if (read_status s = read_run(in, xs, wanted, run); s != read_status::ok)
      return read_failure_message(in, s, "query " + std::to_string(next));
    // Every answer of the batch is rendered first, then all are written at
    // once.
    int_stream::packed_answer texts[query_batch];
    std::string failure;
    std::size_t answered = 0;
    for (; answered < run.size; ++answered) {
      const std::int32_t x = xs[answered];
      if (!valid_node(x)) {
        failure = node_range_message(x);
        break;
      }
      int_stream::packed_answer& text = t.answers[x];
      if (text == 0) {
        const evaluation e = answer(x);
        if (e.on_cycle >= 0) {
          failure = cycle_message(e.on_cycle);
          break;
        }
        // subtree-sums-ondemand's evaluation has rendered what it summed, x
        // among them; subtree-sums renders here, at the node's first query.
        if (text == 0) text = int_stream::pack_answer(e.sum);
      }
      texts[answered] = text;
    }
    int_stream::reserve(out,
                        run.size * int_stream::packed_answer_room + int_stream::answer_run_slack);
    out.used = static_cast<std::size_t>(write(out.block + out.used, texts, answered) - out.block);
    if (!failure.empty()) {
      // Nothing was read since this batch, so the reader can go back to
      // just after the refused query.
      int_stream::back_to_value(in, run, answered);
      return "query " + std::to_string(next + static_cast<std::int64_t>(answered)) + ": " + failure;
    }
    next += static_cast<std::int64_t>(run.size);
  }
  return {};
}

}  // namespace subtree_sums
