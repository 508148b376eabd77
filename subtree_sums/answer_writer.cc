// SPDX-License-Identifier: MIT
#include "subtree_sums/answer_writer.h"

#include "subtree_sums/answer_kernels.h"
#include "subtree_sums/answer_writer_paths.h"
#include "subtree_sums/put_packed_answer.h"

namespace subtree_sums {

char* write_answers_portable(char* out, const packed_answer* texts, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out = put_packed_answer(out, texts[i]);
  return out;
}

simd::path_choice<answer_run_writer> run_writer_paths_for(const simd::processor_report& report) {
  return simd::choose<answer_run_writer>(
      []<class Set>() -> answer_run_writer { return write_answer_run<Set>; },
      write_answers_portable, report);
}

const simd::path_choice<answer_run_writer>& run_writer_paths() {
  static const auto chosen = run_writer_paths_for(simd::this_processor());
  return chosen;
}

answer_run_writer best_answer_writer() { return run_writer_paths().best(); }

}  // namespace subtree_sums
