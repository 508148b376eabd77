// The query half of both subtree-sum programs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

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
inline constexpr int query_batch = 64;

// Reads the query count q and then q node indices. For each index x it
// writes answer(x).sum and one space, where answer(x) gives x's final sum
// (it is asked once per node: the text is kept in t.answers). Every answer
// is written before any read that may block (the reader flushes `out`
// first), so a person typing queries sees each answer at once. Returns an
// empty string, or a one-line description of the first query that could not
// be read or answered; the answers before it stay written.
template <class Answer>
std::string answer_queries(int_stream::int_reader& in, int_stream::int_writer& out, node_table& t,
                           Answer answer) {
  using int_stream::read_status;
  std::int32_t q = 0;
  if (read_status s = read_int(in, q); s != read_status::ok)
    return read_failure_message(in, s, "query count");
  std::int32_t xs[query_batch];
  std::int64_t next = 1;  // the number of the next query to read
  while (next <= q) {
    // The queries already in the block, or else one that needs a read.
    std::size_t got = 0;
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(query_batch, q - next + 1));
    if (read_status s = read_some(in, xs, wanted, got); s != read_status::ok)
      return read_failure_message(in, s, "query " + std::to_string(next));
    const auto taken = static_cast<int>(got);
    // Start loading the answers before they are needed.
    for (int i = 0; i < taken; ++i) prefetch(&t.answers[valid_node(xs[i]) ? xs[i] : 0]);
    std::string failure;
    int answered = 0;
    for (; answered < taken; ++answered) {
      const std::int32_t x = xs[answered];
      if (!valid_node(x)) {
        failure = node_range_message(x);
        break;
      }
      answer_text& text = t.answers[x];
      if (text.length != 0) continue;
      const evaluation e = answer(x);
      if (e.on_cycle >= 0) {
        failure = cycle_message(e.on_cycle);
        break;
      }
      text.length =
          static_cast<std::uint8_t>(int_stream::put_answer(text.bytes, e.sum) - text.bytes);
    }
    for (int i = 0; i < answered; ++i) {
      const answer_text& text = t.answers[xs[i]];
      int_stream::write_rendered(out, text.bytes, text.length);
    }
    if (!failure.empty()) return "query " + std::to_string(next + answered) + ": " + failure;
    next += taken;
  }
  return {};
}

}  // namespace subtree_sums
