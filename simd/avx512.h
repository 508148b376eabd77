// SPDX-License-Identifier: MIT
// The primitives of AVX-512 (instruction_sets.h), 512 bits, as the scan's
// and the answers' concepts state them (int_stream/scan_primitives.h,
// subtree_sums/answer_primitives.h): those of the window's byte tests
// alone for the scan, whose conversion vector_kernels/avx512.cc gives.
// Include it only inside SIMD_BEGIN_TARGET(SIMD_AVX512_TARGET)
// (target_region.h), after the headers it includes.
#pragma once

#include <cstddef>
#include <cstdint>

#include <immintrin.h>

#include "simd/target_region.h"

namespace simd {

struct avx512 {
  using vec = __m512i;
  static constexpr std::size_t width = 64;

  SIMD_INLINE static vec load(const void* p) { return _mm512_loadu_si512(p); }
  SIMD_INLINE static void store(void* p, vec v) { _mm512_storeu_si512(p, v); }

  // ---- for the scanner ----

  // BMI2's bit deposit puts the n-th set bit alone.
  SIMD_INLINE static int nth_set_bit(std::uint64_t x, std::size_t n) {
    return static_cast<int>(_tzcnt_u64(_pdep_u64(std::uint64_t{1} << n, x)));
  }

  // A bit per byte, in a mask register.
  using mask = __mmask64;
  // A constant built again in a loop costs two instructions; AVX-512 has
  // 32 vector registers to keep it in.
  SIMD_INLINE static void hold(vec& v) {
#if defined(__GNUC__)
    asm("" : "+v"(v));
#endif
  }
  SIMD_INLINE static vec lookup_low_bits(vec table, vec x) { return _mm512_shuffle_epi8(table, x); }
  SIMD_INLINE static mask equal(vec a, vec b) { return _mm512_cmpeq_epi8_mask(a, b); }
  SIMD_INLINE static mask in_range(vec x, vec base, vec limit) {
    return _mm512_cmpgt_epi8_mask(limit, _mm512_sub_epi8(x, base));
  }
  SIMD_INLINE static mask either(mask a, mask b) { return a | b; }
  SIMD_INLINE static std::uint64_t bits(const mask* m) { return m[0]; }

  // ---- for the answers ----

  SIMD_INLINE static vec splat8(std::uint8_t x) { return _mm512_set1_epi8(static_cast<char>(x)); }
  SIMD_INLINE static vec splat16(std::uint16_t x) {
    return _mm512_set1_epi16(static_cast<short>(x));
  }
  SIMD_INLINE static vec splat32(std::uint32_t x) { return _mm512_set1_epi32(static_cast<int>(x)); }
  SIMD_INLINE static vec splat64(std::uint64_t x) {
    return _mm512_set1_epi64(static_cast<long long>(x));
  }
  SIMD_INLINE static vec load_words64(const void* p) { return load(p); }
  SIMD_INLINE static vec broadcast16(const void* p) {
    return _mm512_broadcast_i32x4(_mm_loadu_si128(static_cast<const __m128i*>(p)));
  }

  SIMD_INLINE static vec bit_and(vec a, vec b) { return _mm512_and_si512(a, b); }
  SIMD_INLINE static vec bit_or(vec a, vec b) { return _mm512_or_si512(a, b); }

  SIMD_INLINE static vec add64(vec a, vec b) { return _mm512_add_epi64(a, b); }
  SIMD_INLINE static vec sub64(vec a, vec b) { return _mm512_sub_epi64(a, b); }
  SIMD_INLINE static vec add32(vec a, vec b) { return _mm512_add_epi32(a, b); }
  SIMD_INLINE static vec sub32(vec a, vec b) { return _mm512_sub_epi32(a, b); }
  SIMD_INLINE static vec sub16(vec a, vec b) { return _mm512_sub_epi16(a, b); }
  SIMD_INLINE static vec mul32(vec a, vec b) { return _mm512_mullo_epi32(a, b); }
  SIMD_INLINE static vec mul16(vec a, vec b) { return _mm512_mullo_epi16(a, b); }
  SIMD_INLINE static vec mul_low32(vec a, vec b) { return _mm512_mul_epu32(a, b); }

  SIMD_INLINE static vec shl16(vec a, int n) { return _mm512_slli_epi16(a, n); }
  SIMD_INLINE static vec shr16(vec a, int n) { return _mm512_srli_epi16(a, n); }
  SIMD_INLINE static vec shl32(vec a, int n) { return _mm512_slli_epi32(a, n); }
  SIMD_INLINE static vec shr32(vec a, int n) { return _mm512_srli_epi32(a, n); }
  SIMD_INLINE static vec shl64(vec a, int n) { return _mm512_slli_epi64(a, n); }
  SIMD_INLINE static vec shr64(vec a, int n) { return _mm512_srli_epi64(a, n); }
  SIMD_INLINE static vec shr64_each(vec a, vec n) { return _mm512_srlv_epi64(a, n); }
  // AVX-512 CD counts them.
  SIMD_INLINE static vec leading_zeros64(vec a) { return _mm512_lzcnt_epi64(a); }

  // The comparison gives a mask register, made lanes of all ones.
  SIMD_INLINE static vec greater64(vec a, vec b) {
    return _mm512_maskz_mov_epi64(_mm512_cmpgt_epi64_mask(a, b), _mm512_set1_epi64(-1));
  }
  SIMD_INLINE static vec abs64(vec a) { return _mm512_abs_epi64(a); }

  SIMD_INLINE static vec widen32(const std::int32_t* p) {
    return _mm512_cvtepi32_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
  }

  SIMD_INLINE static vec zip_low8(vec a, vec b) { return _mm512_unpacklo_epi8(a, b); }
  SIMD_INLINE static vec zip_high8(vec a, vec b) { return _mm512_unpackhi_epi8(a, b); }
  SIMD_INLINE static vec lookup16(vec table, vec index) {
    return _mm512_shuffle_epi8(table, index);
  }
  template <int k>
  SIMD_INLINE static void store_part(void* p, vec a) {
    _mm_storeu_si128(static_cast<__m128i*>(p), _mm512_extracti32x4_epi32(a, k));
  }
};

}  // namespace simd
