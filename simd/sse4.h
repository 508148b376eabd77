// The primitives of x86-64-v2 (SSSE3, SSE4.1, SSE4.2 and POPCNT), 128 bits: the thin layer over
// the instruction set that each job's generic kernel is written against,
// all of them always inline. Include it only inside SIMD_BEGIN_TARGET(SIMD_SSE4_FEATURES)
// (target_region.h), after the headers it includes.
#pragma once

#include <cstddef>
#include <cstdint>

#include <immintrin.h>

#include "simd/target_region.h"

namespace simd {

struct sse4 {
  using vec = __m128i;
  static constexpr std::size_t width = 16;  // bytes in a vector

  SIMD_INLINE static vec load(const void* p) {
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
  }
  SIMD_INLINE static void store(void* p, vec v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }

  // ---- for the scanner (int_stream/scan_*.cc) ----

  // ---- for the answers (subtree_sums/answers_*.cc) ----
};

}  // namespace simd
