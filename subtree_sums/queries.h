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
#include "subtree_sums/answer_writer.h"
#include "subtree_sums/node_table.h"
#include "subtree_sums/packed_answer.h"

namespace subtree_sums {

// Queries are taken from the input a run at a time. Their answers are looked
// up in one loop whose steps do not wait for each other, so the lookups'
// cache misses overlap without any prefetching (which measured no faster).
static_assert(int_stream::run_length * longest_answer <= int_stream::writer_file_capacity);

// The texts of queries[0, size), in order, into `texts`, asking answer(x),
// as answer_queries (below) does, for any not rendered yet. Returns how
// many it found: all of them, or those before the first query it cannot answer,
// having then said why in `failure`. Never inlined: in a function of its
// own, the loop keeps everything it needs in registers.
template <class Answer>
[[gnu::noinline]] std::size_t find_answers(const answer_table& answers,
                                           std::span<const std::int32_t> queries,
                                           packed_answer* texts, Answer& answer,
                                           std::string& failure) {
  std::size_t answered = 0;
  for (; answered < queries.size(); ++answered) {
    const std::int32_t x = queries[answered];
    if (!valid_node(x)) {
      failure = node_range_message(x);
      break;
    }
    packed_answer text = answers.text[x];
    if (text == 0) {
      if (const std::optional<std::int32_t> on_cycle = answer(x)) {
        failure = cycle_message(*on_cycle);
        break;
      }
      text = answers.text[x];
    }
    texts[answered] = text;
  }
  return answered;
}

// Reads the query count q and then q node indices. For each index x it
// writes x's answer, the text kept in answers.text[x], and one space. An
// answer not rendered yet is asked of the program: answer(x) renders it
// there, summing x first if it must, and returns the node on a
// cycle that the summing ran into, if it ran into one. Calls counted(q)
// once q is read, before any query. Every answer is written before any
// read that may block (the reader flushes `out` first), so a person typing
// queries sees each answer at once. Returns an empty string, or a one-line
// description of the first query that could not be read or answered, with
// the reader just after it; the answers before it stay written.
template <class Answer, class Counted>
std::string answer_queries(int_stream::int_reader& in, int_stream::int_writer& out,
                           const answer_table& answers, Answer answer, Counted counted) {
  using int_stream::read_status;
  std::int32_t q = 0;
  if (read_status s = read_int(in, q); s != read_status::ok)
    return read_failure_message(in, s, "query count");
  counted(q);
  const answer_run_writer write = best_answer_writer();
  return int_stream::read_values(
      in, q, [](std::int64_t k) { return "query " + std::to_string(k + 1); },
      [&](std::int64_t first, std::span<const std::int32_t> queries, std::string& refusal) {
        // Every answer of the run is found first, then all are written at
        // once.
        assert(queries.size() <= int_stream::run_length);
        packed_answer texts[int_stream::run_length];
        const std::size_t answered = find_answers(answers, queries, texts, answer, refusal);
        char* at = int_stream::room(out, queries.size() * longest_answer);
        int_stream::commit(out, write(at, texts, answered));
        if (answered < queries.size())
          refusal = "query " + std::to_string(first + static_cast<std::int64_t>(answered) + 1) +
                    ": " + refusal;
        return answered;
      });
}

}  // namespace subtree_sums
