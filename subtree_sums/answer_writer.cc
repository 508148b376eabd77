#include "subtree_sums/answer_writer.h"

#include "simd/targets.h"
#include "subtree_sums/answer_kernels.h"

namespace subtree_sums {

char* write_answers_portable(char* out, const packed_answer* texts, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out = put_packed_answer(out, texts[i]);
  return out;
}

namespace {

constexpr answer_path built_answer_paths[] = {
#if defined(SIMD_HAVE_AVX512)
    {"avx512", SIMD_AVX512_VBMI2_FEATURES, write_answers_avx512},
#endif
    {"portable", "", write_answers_portable},
};

}  // namespace

std::span<const answer_path> supported_answer_paths() {
  return simd::runnable_paths<built_answer_paths>().all();
}

answer_run_writer best_answer_writer() { return simd::runnable_paths<built_answer_paths>().best(); }

}  // namespace subtree_sums
