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

simd::path_choice<answer_run_writer> answer_paths_for(const simd::processor_report& report) {
  return simd::choose<answer_run_writer>(
      {SIMD_AVX512_PATH(write_answers_avx512), SIMD_AVX2_PATH(write_answer_run<simd::avx2>),
       SIMD_SSE4_PATH(write_answer_run<simd::sse4>), SIMD_NEON_PATH(write_answer_run<simd::neon>),
       SIMD_PORTABLE_PATH(write_answers_portable)},
      report);
}

const simd::path_choice<answer_run_writer>& answer_paths() {
  static const auto chosen = answer_paths_for(simd::this_processor());
  return chosen;
}

answer_run_writer best_answer_writer() { return answer_paths().best(); }

}  // namespace subtree_sums
