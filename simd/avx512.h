// The primitives of AVX-512 (targets.h), 512 bits: the thin layer over
// the instruction set that each job's generic kernel is written against,
// all of them always inline. Include it only inside SIMD_BEGIN_TARGET(SIMD_AVX512_FEATURES)
// (target_region.h), after the headers it includes.
#pragma once

#include <cstddef>
#include <cstdint>

#include <immintrin.h>

#include "simd/target_region.h"

namespace simd {

struct avx512 {
  using vec = __m512i;
  static constexpr std::size_t width = 64;  // bytes in a vector

  SIMD_INLINE static vec load(const void* p) { return _mm512_loadu_si512(p); }
  SIMD_INLINE static void store(void* p, vec v) { _mm512_storeu_si512(p, v); }

  // ---- for the scanner (int_stream/scan_*.cc) ----

  // ---- for the answers (subtree_sums/answers_*.cc) ----
};

}  // namespace simd
