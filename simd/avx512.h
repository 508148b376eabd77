// SPDX-License-Identifier: MIT
// The primitives of AVX-512 (instruction_sets.h), 512 bits: the thin layer over
// the instruction set that each job's generic kernel is written against,
// all of them always inline. Include it only inside SIMD_BEGIN_TARGET(SIMD_AVX512_TARGET)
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

  // ---- for the scanner (int_stream/vector_scan.h) ----

  // The place of the n-th (from 0) set bit of `x`, which has more than n,
  // where one instruction finds it (BMI2).
  SIMD_INLINE static int nth_set_bit(std::uint64_t x, std::size_t n) {
    return static_cast<int>(_tzcnt_u64(_pdep_u64(std::uint64_t{1} << n, x)));
  }
  // The place of the lowest set bit of `x`, 64 (or 63) where none is.
  SIMD_INLINE static std::size_t lowest_bit(std::uint64_t x) { return _tzcnt_u64(x); }

  // Byte tests, one bit per byte, the first byte lowest.
  using mask = __mmask64;
  // Hides `v`'s value from the compiler, which would otherwise build a
  // constant again inside a loop, two instructions each time, rather than
  // keep it in one of the 32 vector registers.
  SIMD_INLINE static void hold(vec& v) {
#if defined(__GNUC__)
    asm("" : "+v"(v));
#endif
  }
  // For each byte x of `x`, entry x & 15 of the 16 entries that `table`
  // holds in each 128-bit lane, or 0 where x is 0x80 or more.
  SIMD_INLINE static vec lookup_low_bits(vec table, vec x) { return _mm512_shuffle_epi8(table, x); }
  SIMD_INLINE static mask equal(vec a, vec b) { return _mm512_cmpeq_epi8_mask(a, b); }
  // The bytes from `first` to first + span, as unsigned bytes, given
  // vectors of first + 128 (`base`) and span - 127 (`limit`): moved down
  // by `base`, they lie from -128 to span - 128 as signed bytes.
  SIMD_INLINE static mask in_range(vec x, vec base, vec limit) {
    return _mm512_cmpgt_epi8_mask(limit, _mm512_sub_epi8(x, base));
  }
  SIMD_INLINE static mask either(mask a, mask b) { return a | b; }
  SIMD_INLINE static std::uint64_t bits(const mask* m) { return m[0]; }

  // ---- for the answers (subtree_sums/packer_kernel.h, run_writer_kernel.h) ----

  // Constants: a value in every lane of 8, 16, 32 or 64 bits.
  SIMD_INLINE static vec splat8(std::uint8_t x) { return _mm512_set1_epi8(static_cast<char>(x)); }
  SIMD_INLINE static vec splat16(std::uint16_t x) {
    return _mm512_set1_epi16(static_cast<short>(x));
  }
  SIMD_INLINE static vec splat32(std::uint32_t x) { return _mm512_set1_epi32(static_cast<int>(x)); }
  SIMD_INLINE static vec splat64(std::uint64_t x) {
    return _mm512_set1_epi64(static_cast<long long>(x));
  }
  // The 16 bytes at `p` in every 128-bit block.
  SIMD_INLINE static vec broadcast16(const void* p) {
    return _mm512_broadcast_i32x4(_mm_loadu_si128(static_cast<const __m128i*>(p)));
  }

  SIMD_INLINE static vec bit_and(vec a, vec b) { return _mm512_and_si512(a, b); }
  SIMD_INLINE static vec bit_or(vec a, vec b) { return _mm512_or_si512(a, b); }

  // Lane-wise arithmetic, wrapping, on lanes of the width named.
  SIMD_INLINE static vec add64(vec a, vec b) { return _mm512_add_epi64(a, b); }
  SIMD_INLINE static vec sub64(vec a, vec b) { return _mm512_sub_epi64(a, b); }
  SIMD_INLINE static vec sub32(vec a, vec b) { return _mm512_sub_epi32(a, b); }
  SIMD_INLINE static vec sub16(vec a, vec b) { return _mm512_sub_epi16(a, b); }
  SIMD_INLINE static vec mul32(vec a, vec b) { return _mm512_mullo_epi32(a, b); }
  SIMD_INLINE static vec mul16(vec a, vec b) { return _mm512_mullo_epi16(a, b); }
  // The 64-bit products of the low 32 bits of each 64-bit lane.
  SIMD_INLINE static vec mul_low32(vec a, vec b) { return _mm512_mul_epu32(a, b); }

  // Shifts of every lane by the same count, below the lane's width.
  SIMD_INLINE static vec shl16(vec a, int n) { return _mm512_slli_epi16(a, n); }
  SIMD_INLINE static vec shr16(vec a, int n) { return _mm512_srli_epi16(a, n); }
  SIMD_INLINE static vec shl32(vec a, int n) { return _mm512_slli_epi32(a, n); }
  SIMD_INLINE static vec shr32(vec a, int n) { return _mm512_srli_epi32(a, n); }
  SIMD_INLINE static vec shl64(vec a, int n) { return _mm512_slli_epi64(a, n); }
  SIMD_INLINE static vec shr64(vec a, int n) { return _mm512_srli_epi64(a, n); }
  // Each 64-bit lane shifted right by the count in that lane, below 64.
  SIMD_INLINE static vec shr64_each(vec a, vec n) { return _mm512_srlv_epi64(a, n); }
  // The leading zero bits of each 64-bit lane.
  SIMD_INLINE static vec leading_zeros64(vec a) { return _mm512_lzcnt_epi64(a); }

  // All ones in each 64-bit lane where a > b, signed; else 0.
  SIMD_INLINE static vec greater64(vec a, vec b) {
    return _mm512_maskz_mov_epi64(_mm512_cmpgt_epi64_mask(a, b), _mm512_set1_epi64(-1));
  }
  SIMD_INLINE static vec abs64(vec a) { return _mm512_abs_epi64(a); }

  // width / 8 values at `p`, each sign-extended to a 64-bit lane.
  SIMD_INLINE static vec widen32(const std::int32_t* p) {
    return _mm512_cvtepi32_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
  }

  // Within each 128-bit block: the bytes of the low (high) halves of a and
  // b, interleaved, a's first.
  SIMD_INLINE static vec zip_low8(vec a, vec b) { return _mm512_unpacklo_epi8(a, b); }
  SIMD_INLINE static vec zip_high8(vec a, vec b) { return _mm512_unpackhi_epi8(a, b); }
  // Each byte of `index` (below 16) replaced by that byte of its 128-bit
  // block of `table`.
  SIMD_INLINE static vec lookup16(vec table, vec index) {
    return _mm512_shuffle_epi8(table, index);
  }
  // The 128-bit block `k` of `a`, stored at `p`.
  template <int k>
  SIMD_INLINE static void store_block(void* p, vec a) {
    _mm_storeu_si128(static_cast<__m128i*>(p), _mm512_extracti32x4_epi32(a, k));
  }
};

}  // namespace simd
