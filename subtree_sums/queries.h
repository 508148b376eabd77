// The query half of both subtree-sum programs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "int_stream/int_reader.h"
#include "int_stream/int_writer.h"
#include "subtree_sums/evaluate.h"
#include "subtree_sums/node_table.h"

namespace subtree_sums {

// Asks the processor to start loading the cache line at `p`.
inline void prefetch(const void* p) {
#if defined(__GNUC__)
  __builtin_prefetch(p);
#else
  (void)p;
#endif
}

// Queries taken from the input block at a time: their answers are looked
// up together, so that the lookups' cache misses overlap, then copied out.
inline constexpr std::size_t query_batch = 64;
static_assert(query_batch * int_stream::rendered_room <= int_stream::writer_capacity);

// A batch of queries and where they lie in the input.
struct query_batch_run {
  std::int32_t x[query_batch];
  int_stream::value_run run;
};

// Starts loading the answers to a batch before they are needed.
inline void prefetch_answers(const node_table& t, const query_batch_run& b) {
  for (std::size_t i = 0; i < b.run.size; ++i)
    prefetch(&t.answers[valid_node(b.x[i]) ? b.x[i] : 0]);
}

// Reads the query count q and then q node indices. For each index x it
// writes answer(x).sum and one space, where answer(x) gives x's final sum
// (it is asked once per node: the text is kept in t.answers). Every answer
// is written before any read that may block (the reader flushes `out`
// first), so a person typing queries sees each answer at once. Returns an
// empty string, or a one-line description of the first query that could not
// be read or answered, with the reader just after it; the answers before it
// stay written.
template <class Answer>
std::string answer_queries(int_stream::int_reader& in, int_stream::int_writer& out, node_table& t,
                           Answer answer) {
  using int_stream::read_status;
  std::int32_t q = 0;
  if (read_status s = read_int(in, q); s != read_status::ok)
    return read_failure_message(in, s, "query count");
  query_batch_run batches[2];
  query_batch_run* now = &batches[0];
  query_batch_run* ahead = &batches[1];
  auto wanted = [&](std::int64_t first) {
    return static_cast<std::size_t>(std::min<std::int64_t>(query_batch, q - first + 1));
  };
  std::int64_t next = 1;  // the number of the first query of `now`
  while (next <= q) {
    if (now->run.size == 0) {
      // Nothing was read ahead: the queries already in the block, or else
      // one through a read that may block, once the answers so far are out.
      if (read_status s = read_run(in, now->x, wanted(next), now->run); s != read_status::ok)
        return read_failure_message(in, s, "query " + std::to_string(next));
      prefetch_answers(t, *now);
    }
    // The batch after it, from what the block already holds (this never
    // waits), so that its answers load while these are looked up.
    ahead->run.size = 0;
    if (const std::int64_t after = next + static_cast<std::int64_t>(now->run.size); after <= q) {
      ahead->run.start = in.pos;
      ahead->run.size = int_stream::read_buffered(in, ahead->x, wanted(after));
      ahead->run.after = in.pos;
      prefetch_answers(t, *ahead);
    }
    // Room for the whole batch at once, so that each answer is one copy.
    int_stream::reserve(out, now->run.size * int_stream::rendered_room);
    char* at = out.block + out.used;
    std::string failure;
    std::size_t answered = 0;
    for (; answered < now->run.size; ++answered) {
      const std::int32_t x = now->x[answered];
      if (!valid_node(x)) {
        failure = node_range_message(x);
        break;
      }
      answer_text& text = t.answers[x];
      if (text.length == 0) {
        const evaluation e = answer(x);
        if (e.on_cycle >= 0) {
          failure = cycle_message(e.on_cycle);
          break;
        }
        text.length =
            static_cast<std::uint8_t>(int_stream::put_answer(text.bytes, e.sum) - text.bytes);
      }
      at = int_stream::put_rendered(at, text.bytes, text.length);
    }
    out.used = static_cast<std::size_t>(at - out.block);
    if (!failure.empty()) {
      // Nothing was read since this batch, so the reader can go back to
      // just after the refused query.
      int_stream::back_to_value(in, now->run, answered);
      return "query " + std::to_string(next + static_cast<std::int64_t>(answered)) + ": " + failure;
    }
    next += static_cast<std::int64_t>(now->run.size);
    std::swap(now, ahead);
  }
  return {};
}

}  // namespace subtree_sums
