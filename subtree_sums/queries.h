// SPDX-License-Identifier: MIT
// The query half of both subtree-sum programs.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "int_stream/int_reader.h"
#include "int_stream/int_writer.h"
#include "int_stream/run_settings.h"
#include "subtree_sums/answer_writer.h"
#include "subtree_sums/node_messages.h"
#include "subtree_sums/node_table.h"
#include "subtree_sums/packed_answer.h"
#include "subtree_sums/parallel_queries.h"
#include "subtree_sums/put_packed_answer.h"
#include "subtree_sums/subtree_tables.h"

namespace subtree_sums {

// Queries are taken from the input a run at a time, and the run writer
// looks up and writes all the answers of a run that are rendered already,
// in one call whose lookups do not wait for each other, so that their
// cache misses overlap with each other and with the writing of the
// answers before them. A run's answers fit in the writer's room at once.
static_assert(int_stream::run_length * longest_answer <= int_stream::file_write_size);

// Reads the query count q and then q node indices. For each index x it
// writes x's answer, the text kept in t.answers.text[x], and one space, or
// with settings.lines one line feed. Where the queries fill a large
// regular file and the settings allow `threads`, the program is asked to
// render every answer at once: render_all() returns whether it could (it
// cannot where a cycle stands in the way), and then the threads answer
// the queries of every chunk that needs the program for none of them.
// An answer not rendered yet is asked of the program: answer(x) renders it
// there, summing x first if it must, and returns the node on a
// cycle that the summing ran into, if it ran into one. Calls counted(q)
// once q is read, before any query. Every answer is written before any
// read that may block (the reader flushes `out` first), so a person typing
// queries sees each answer at once. Returns an empty string, or a one-line
// description of the first query that could not be read or answered, with
// the reader just after it; the answers before it stay written.
template <class Answer, class Counted, class RenderAll>
std::string answer_queries(int_stream::int_reader& in, int_stream::int_writer& out,
                           const int_stream::run_settings& settings,
                           int_stream::chunk_threads& threads, const subtree_tables& t,
                           Answer answer, Counted counted, RenderAll render_all) {
  using int_stream::read_status;
  std::int32_t q = 0;
  if (read_status s = in.read_int(q); s != read_status::ok)
    return in.read_failure_message(s, "query count");
  const answer_chars& chars = answer_chars_for(settings.lines);
  const std::span<const packed_answer> table(t.answers.text);
  // Queries answered by the threads, all before the first that is left.
  std::int64_t before = 0;
  const std::optional<int_stream::chunk_plan> plan = q > 1 ? threads.plan(in) : std::nullopt;
  if (plan && render_all()) {
    before = answer_in_chunks(in, out, threads, *plan, table, chars, q);
  } else {
    counted(q);
  }
  const answer_run_writer write = best_answer_writer();
  const auto name = [before](std::int64_t k) { return "query " + std::to_string(before + k + 1); };
  // Answers the run `queries`.
  const auto step = [&](std::int64_t first, std::span<const std::int32_t> queries,
                        std::string& refusal) {
    first += before;
    assert(queries.size() <= int_stream::run_length);
    char* at = out.room(queries.size() * longest_answer);
    answers_written w = write(at, table, queries, chars);
    std::size_t answered = w.count;
    if (answered < queries.size()) {
      // A query that the program must answer first, or refuse: every
      // answer that the rest of the run lacks is made first, up to any
      // query refused, and then all are written in one more call.
      std::size_t ready = answered;
      for (; ready < queries.size(); ++ready) {
        const std::int32_t x = queries[ready];
        if (!valid_node(x)) {
          refusal = node_range_message(x);
          break;
        }
        if (t.answers.text[x] != 0) continue;
        if (const std::optional<std::int32_t> on_cycle = answer(x)) {
          refusal = cycle_message(*on_cycle);
          break;
        }
      }
      w = write(w.end, table, queries.subspan(answered, ready - answered), chars);
      assert(w.count == ready - answered);
      answered = ready;
    }
    out.commit(w.end);
    if (answered < queries.size())
      refusal = "query " + std::to_string(first + static_cast<std::int64_t>(answered) + 1) + ": " +
                refusal;
    return answered;
  };
  return in.read_values(q - before, name, step);
}

}  // namespace subtree_sums
