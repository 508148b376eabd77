#include "subtree_sums/answer_packer.h"

#include "simd/targets.h"
#include "subtree_sums/answer_kernels.h"

namespace subtree_sums {

void pack_answers_portable(const std::int32_t* values, packed_answer* texts, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) texts[i] = pack_answer(values[i]);
}

namespace {

constexpr packer_path built_packer_paths[] = {
#if defined(SIMD_HAVE_AVX512)
    {"avx512", SIMD_AVX512_CD_FEATURES, pack_answers_avx512},
#endif
    {"portable", "", pack_answers_portable},
};

}  // namespace

std::span<const packer_path> supported_packer_paths() {
  return simd::runnable_paths<built_packer_paths>().all();
}

answer_packer best_answer_packer() { return simd::runnable_paths<built_packer_paths>().best(); }

}  // namespace subtree_sums
