// The primitives of AVX2, 256 bits: the thin layer over
// the instruction set that each job's generic kernel is written against,
// all of them always inline. Include it only inside SIMD_BEGIN_TARGET(SIMD_AVX2_FEATURES)
// (target_region.h), after the headers it includes.
#pragma once

#include <cstddef>
#include <cstdint>

#include <immintrin.h>

#include "simd/target_region.h"

namespace simd {

struct avx2 {
  using vec = __m256i;
  static constexpr std::size_t width = 32;  // bytes in a vector

  SIMD_INLINE static vec load(const void* p) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
  }
  SIMD_INLINE static void store(void* p, vec v) {
    _mm256_storeu_si256(static_cast<__m256i*>(p), v);
  }

  // ---- for the scanner (int_stream/scan_*.cc) ----

  // ---- for the answers (subtree_sums/answers_*.cc) ----
};

}  // namespace simd
