#include "subtree_sums/answer_writer.h"

#include "subtree_sums/answer_kernels.h"
#include "subtree_sums/answer_writer_paths.h"
#include "subtree_sums/put_packed_answer.h"

namespace subtree_sums {

answers_written write_answers_portable(char* out, std::span<const packed_answer> table,
                                       std::span<const std::int32_t> queries,
                                       std::span<const std::int32_t> next) {
  std::size_t i = 0;
  for (; i < queries.size(); ++i) {
    const packed_answer text = answer_in(table, queries[i]);
    if (text == 0) break;
    if (i < next.size()) prefetch_answer(table, next[i]);
    out = put_packed_answer(out, text);
  }
  prefetch_answers(table, next, i);
  return {out, i};
}

const simd::path_choice<answer_run_writer>& answer_paths() {
  static const auto chosen = simd::choose<answer_run_writer>(
      {SIMD_AVX512_PATH(write_answers_avx512), SIMD_AVX2_PATH(write_answer_run<simd::avx2>),
       SIMD_SSE4_PATH(write_answer_run<simd::sse4>), SIMD_NEON_PATH(write_answer_run<simd::neon>),
       SIMD_PORTABLE_PATH(write_answers_portable)});
  return chosen;
}

answer_run_writer best_answer_writer() { return answer_paths().best(); }

}  // namespace subtree_sums
