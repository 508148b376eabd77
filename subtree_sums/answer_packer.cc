// SPDX-License-Identifier: MIT
#include "subtree_sums/answer_packer.h"

#include "subtree_sums/answer_kernels.h"

namespace subtree_sums {

// Packs one value at a time with pack_answer, and puts this portable loop beside the vector
// kernels as the choices for a given processor report.
void pack_answers_portable(const std::int32_t* values, packed_answer* texts, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) texts[i] = pack_answer(values[i]);
}

simd::path_choice<answer_packer> packer_paths_for(const simd::processor_report& report) {
  return simd::choose<answer_packer>(
      []<class Set>() -> answer_packer { return pack_answer_run<Set>; }, pack_answers_portable,
      report);
}

const simd::path_choice<answer_packer>& packer_paths() {
  // Initialized on the first call, so later calls skip the choice.
  static const auto chosen = packer_paths_for(simd::this_processor());
  return chosen;
}

}  // namespace subtree_sums
