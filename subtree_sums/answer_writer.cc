// SPDX-License-Identifier: MIT
#include "subtree_sums/answer_writer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "subtree_sums/answer_kernels.h"
#include "subtree_sums/answer_writer_paths.h"
#include "subtree_sums/put_packed_answer.h"

namespace subtree_sums {

// Writes a run of answers in chunks and chooses which writer runs. The portable writer looks a
// chunk up into a local array, then puts its texts out one by one, stopping at the first answer of
// 0. It is also offered to the chooser beside the generic writer for each instruction set.
answers_written write_answers_portable(char* out, std::span<const packed_answer> table,
                                       std::span<const std::int32_t> queries,
                                       const answer_chars& chars) {
  const char separator = chars.bytes[space_code];
  // As the generic writer: a run's answers looked up before any is
  // written.
  constexpr std::size_t chunk = 64;
  std::size_t done = 0;
  while (done < queries.size()) {
    packed_answer texts[chunk];
    const std::size_t size = std::min(chunk, queries.size() - done);
    const std::size_t found = look_up_answers(table, queries.subspan(done, size), texts);
    for (std::size_t i = 0; i < found; ++i) out = put_packed_answer(out, texts[i], separator);
    done += found;
    // A short chunk stopped at a 0 answer, so done is that query's index: with 100 queries and a 0
    // at 70, chunks find 64, then 6 of 36.
    if (found < size) break;
  }
  return {out, done};
}

simd::path_choice<answer_run_writer> run_writer_paths_for(const simd::processor_report& report) {
  return simd::choose<answer_run_writer>(
      []<class Set>() -> answer_run_writer { return write_answer_run<Set>; },
      write_answers_portable, report);
}

const simd::path_choice<answer_run_writer>& run_writer_paths() {
  // Initialized once, on the first call, even with several threads; the returned reference stays
  // valid until program exit.
  static const auto chosen = run_writer_paths_for(simd::this_processor());
  return chosen;
}

answer_run_writer best_answer_writer() { return run_writer_paths().best(); }

}  // namespace subtree_sums
