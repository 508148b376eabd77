// The AVX512 answer kernels: the generic packer and run writer, built over
// simd/avx512.h for SIMD_AVX512_FEATURES.
#include <immintrin.h>

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "int_stream/digits.h"
#include "simd/target_region.h"
#include "simd/targets.h"
#include "subtree_sums/answer_kernels.h"
#include "subtree_sums/packed_answer.h"

#if defined(__GNUC__) && !defined(__clang__)
// GCC 12's own AVX-512 headers pass undefined vectors through masked
// builtins and then warn that they may be used uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

SIMD_BEGIN_TARGET(SIMD_AVX512_FEATURES)
#include "simd/avx512.h"
#include "subtree_sums/packer_kernel.h"
#include "subtree_sums/run_writer_kernel.h"

namespace subtree_sums {

void pack_answers_avx512(const std::int32_t* values, packed_answer* texts, std::size_t count) {
  pack_answer_run<simd::avx512>(values, texts, count);
}

char* write_answers_avx512(char* out, const packed_answer* texts, std::size_t count) {
  return write_answer_run<simd::avx512>(out, texts, count);
}

}  // namespace subtree_sums
SIMD_END_TARGET
