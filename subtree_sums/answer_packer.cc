// SPDX-License-Identifier: MIT
#include "subtree_sums/answer_packer.h"

#include "subtree_sums/answer_kernels.h"

namespace subtree_sums {

void pack_answers_portable(const std::int32_t* values, packed_answer* texts, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) texts[i] = pack_answer(values[i]);
}

simd::path_choice<answer_packer> packer_paths_for(const simd::processor_report& report) {
  return simd::choose<answer_packer>(
      {SIMD_AVX512_PATH(pack_answer_run<simd::avx512>), SIMD_AVX2_PATH(pack_answer_run<simd::avx2>),
       SIMD_SSE4_PATH(pack_answer_run<simd::sse4>), SIMD_NEON_PATH(pack_answer_run<simd::neon>),
       SIMD_PORTABLE_PATH(pack_answers_portable)},
      report);
}

const simd::path_choice<answer_packer>& packer_paths() {
  static const auto chosen = packer_paths_for(simd::this_processor());
  return chosen;
}

}  // namespace subtree_sums
