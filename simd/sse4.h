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

  // Constants: a value in every lane of 8, 16, 32 or 64 bits.
  SIMD_INLINE static vec splat8(std::uint8_t x) { return _mm_set1_epi8(static_cast<char>(x)); }
  SIMD_INLINE static vec splat16(std::uint16_t x) { return _mm_set1_epi16(static_cast<short>(x)); }
  SIMD_INLINE static vec splat32(std::uint32_t x) { return _mm_set1_epi32(static_cast<int>(x)); }
  SIMD_INLINE static vec splat64(std::uint64_t x) {
    return _mm_set1_epi64x(static_cast<long long>(x));
  }
  // The 16 bytes at `p` in every 128-bit block.
  SIMD_INLINE static vec broadcast16(const void* p) {
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
  }

  SIMD_INLINE static vec bit_and(vec a, vec b) { return _mm_and_si128(a, b); }
  SIMD_INLINE static vec bit_or(vec a, vec b) { return _mm_or_si128(a, b); }

  // Lane-wise arithmetic, wrapping, on lanes of the width named.
  SIMD_INLINE static vec add64(vec a, vec b) { return _mm_add_epi64(a, b); }
  SIMD_INLINE static vec sub64(vec a, vec b) { return _mm_sub_epi64(a, b); }
  SIMD_INLINE static vec sub32(vec a, vec b) { return _mm_sub_epi32(a, b); }
  SIMD_INLINE static vec sub16(vec a, vec b) { return _mm_sub_epi16(a, b); }
  SIMD_INLINE static vec mul32(vec a, vec b) { return _mm_mullo_epi32(a, b); }
  SIMD_INLINE static vec mul16(vec a, vec b) { return _mm_mullo_epi16(a, b); }
  // The 64-bit products of the low 32 bits of each 64-bit lane.
  SIMD_INLINE static vec mul_low32(vec a, vec b) { return _mm_mul_epu32(a, b); }

  // Shifts of every lane by the same count, below the lane's width.
  SIMD_INLINE static vec shl16(vec a, int n) { return _mm_slli_epi16(a, n); }
  SIMD_INLINE static vec shr16(vec a, int n) { return _mm_srli_epi16(a, n); }
  SIMD_INLINE static vec shl32(vec a, int n) { return _mm_slli_epi32(a, n); }
  SIMD_INLINE static vec shr32(vec a, int n) { return _mm_srli_epi32(a, n); }
  SIMD_INLINE static vec shl64(vec a, int n) { return _mm_slli_epi64(a, n); }
  SIMD_INLINE static vec shr64(vec a, int n) { return _mm_srli_epi64(a, n); }
  // Each 64-bit lane shifted right by the count in that lane, below 64:
  // one shift for each lane's count, and a blend.
  SIMD_INLINE static vec shr64_each(vec a, vec n) {
    return _mm_blend_epi16(_mm_srl_epi64(a, n), _mm_srl_epi64(a, _mm_unpackhi_epi64(n, n)), 0xF0);
  }

  // All ones in each 64-bit lane where a > b, signed; else 0.
  SIMD_INLINE static vec greater64(vec a, vec b) { return _mm_cmpgt_epi64(a, b); }
  // |a| in each 64-bit lane: -a where a's sign bit picks it.
  SIMD_INLINE static vec abs64(vec a) {
    const __m128d minus = _mm_castsi128_pd(_mm_sub_epi64(_mm_setzero_si128(), a));
    const __m128d plain = _mm_castsi128_pd(a);
    return _mm_castpd_si128(_mm_blendv_pd(plain, minus, plain));
  }

  // width / 8 values at `p`, each sign-extended to a 64-bit lane.
  SIMD_INLINE static vec widen32(const std::int32_t* p) {
    return _mm_cvtepi32_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
  }

  // The bytes of the low (high) halves of a and b, interleaved, a's first.
  SIMD_INLINE static vec zip_low8(vec a, vec b) { return _mm_unpacklo_epi8(a, b); }
  SIMD_INLINE static vec zip_high8(vec a, vec b) { return _mm_unpackhi_epi8(a, b); }
  // Each byte of `index` (below 16) replaced by that byte of `table`.
  SIMD_INLINE static vec lookup16(vec table, vec index) { return _mm_shuffle_epi8(table, index); }
  // The vector, its one 128-bit block, stored at `p`.
  template <int k>
  SIMD_INLINE static void store_block(void* p, vec a) {
    static_assert(k == 0);
    store(p, a);
  }
};

}  // namespace simd
