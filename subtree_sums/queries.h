// The query half of both subtree-sum programs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "int_stream/int_reader.h"
#include "int_stream/int_writer.h"
#include "subtree_sums/answer_writer.h"
#include "subtree_sums/evaluate.h"
#include "subtree_sums/node_table.h"
#include "subtree_sums/packed_answer.h"

namespace subtree_sums {

// Queries are taken from the input a run at a time. Their answers are looked
// up in one loop whose steps do not wait for each other, so the lookups'
// cache misses overlap without any prefetching (which measured no faster).
static_assert(int_stream::run_length * longest_answer <= int_stream::writer_file_capacity);

// Reads the query count q and then q node indices. For each index x it
// writes x's answer, the text kept in t.answers[x], and one space. An
// answer not rendered yet is asked of the program: render(x) renders it
// into t.answers[x], summing x first if it must, and returns -1, or a node
// on a cycle that the summing ran into. Calls counted(q) once q is read,
// before any query. Every answer is written before any read that may block
// (the reader flushes `out` first), so a person typing queries sees each
// answer at once. Returns an empty string, or a one-line description of the
// first query that could not be read or answered, with the reader just
// after it; the answers before it stay written.
template <class Render, class Counted>
std::string answer_queries(int_stream::int_reader& in, int_stream::int_writer& out, node_table& t,
                           Render render, Counted counted) {
  using int_stream::read_status;
  std::int32_t q = 0;
  if (read_status s = read_int(in, q); s != read_status::ok)
    return read_failure_message(in, s, "query count");
  counted(q);
  const answer_run_writer write = answer_paths().best();
  int_stream::value_run run;
  std::int64_t next = 1;  // the number of the next query to read
  while (next <= q) {
    // The queries already in the block, or else one through a read that
    // may block, once the answers so far are out.
    const auto wanted =
        static_cast<std::size_t>(std::min<std::int64_t>(int_stream::run_length, q - next + 1));
    if (read_status s = read_run(in, run, wanted); s != read_status::ok)
      return read_failure_message(in, s, "query " + std::to_string(next));
    // Every answer of the run is found first, then all are written at once.
    packed_answer texts[int_stream::run_length];
    std::string failure;
    std::size_t answered = 0;
    for (; answered < run.size; ++answered) {
      const std::int32_t x = run.values[answered];
      if (!valid_node(x)) {
        failure = node_range_message(x);
        break;
      }
      packed_answer text = t.answers[x];
      if (text == 0) {
        if (const std::int32_t on_cycle = render(x); on_cycle >= 0) {
          failure = cycle_message(on_cycle);
          break;
        }
        text = t.answers[x];
      }
      texts[answered] = text;
    }
    char* at = int_stream::room(out, run.size * longest_answer);
    int_stream::commit(out, write(at, texts, answered));
    if (!failure.empty()) {
      int_stream::stop_after(in, run, answered);
      return "query " + std::to_string(next + static_cast<std::int64_t>(answered)) + ": " + failure;
    }
    next += static_cast<std::int64_t>(run.size);
  }
  return {};
}

}  // namespace subtree_sums
