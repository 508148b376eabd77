// The primitives of ARM NEON on aarch64, 128 bits: the thin layer over
// the instruction set that each job's generic kernel is written against,
// all of them always inline. Built for the aarch64 baseline, which always has NEON: no target
// region.
#pragma once

#include <cstddef>
#include <cstdint>

#include <arm_neon.h>

#include "simd/target_region.h"

namespace simd {

struct neon {
  using vec = uint8x16_t;
  static constexpr std::size_t width = 16;  // bytes in a vector

  SIMD_INLINE static vec load(const void* p) {
    return vld1q_u8(static_cast<const std::uint8_t*>(p));
  }
  SIMD_INLINE static void store(void* p, vec v) { vst1q_u8(static_cast<std::uint8_t*>(p), v); }

  // ---- for the scanner (int_stream/scan_*.cc) ----

  // ---- for the answers (subtree_sums/answers_*.cc) ----

  // Constants: a value in every lane of 8, 16, 32 or 64 bits.
  SIMD_INLINE static vec splat8(std::uint8_t x) { return vdupq_n_u8(x); }
  SIMD_INLINE static vec splat16(std::uint16_t x) { return vreinterpretq_u8_u16(vdupq_n_u16(x)); }
  SIMD_INLINE static vec splat32(std::uint32_t x) { return vreinterpretq_u8_u32(vdupq_n_u32(x)); }
  SIMD_INLINE static vec splat64(std::uint64_t x) { return vreinterpretq_u8_u64(vdupq_n_u64(x)); }
  // The 16 bytes at `p`, the vector's one 128-bit block.
  SIMD_INLINE static vec broadcast16(const void* p) { return load(p); }

  SIMD_INLINE static vec bit_and(vec a, vec b) { return vandq_u8(a, b); }
  SIMD_INLINE static vec bit_or(vec a, vec b) { return vorrq_u8(a, b); }

  // Lane-wise arithmetic, wrapping, on lanes of the width named.
  SIMD_INLINE static vec add64(vec a, vec b) { return u8(vaddq_u64(u64(a), u64(b))); }
  SIMD_INLINE static vec sub64(vec a, vec b) { return u8(vsubq_u64(u64(a), u64(b))); }
  SIMD_INLINE static vec sub32(vec a, vec b) { return u8(vsubq_u32(u32(a), u32(b))); }
  SIMD_INLINE static vec sub16(vec a, vec b) { return u8(vsubq_u16(u16(a), u16(b))); }
  SIMD_INLINE static vec mul32(vec a, vec b) { return u8(vmulq_u32(u32(a), u32(b))); }
  SIMD_INLINE static vec mul16(vec a, vec b) { return u8(vmulq_u16(u16(a), u16(b))); }
  // The 64-bit products of the low 32 bits of each 64-bit lane.
  SIMD_INLINE static vec mul_low32(vec a, vec b) {
    return u8(vmull_u32(vmovn_u64(u64(a)), vmovn_u64(u64(b))));
  }

  // Shifts of every lane by the same count, below the lane's width: by a
  // signed count, which is a right shift where negative.
  SIMD_INLINE static vec shl16(vec a, int n) {
    return u8(vshlq_u16(u16(a), vdupq_n_s16(static_cast<std::int16_t>(n))));
  }
  SIMD_INLINE static vec shr16(vec a, int n) {
    return u8(vshlq_u16(u16(a), vdupq_n_s16(static_cast<std::int16_t>(-n))));
  }
  SIMD_INLINE static vec shl32(vec a, int n) { return u8(vshlq_u32(u32(a), vdupq_n_s32(n))); }
  SIMD_INLINE static vec shr32(vec a, int n) { return u8(vshlq_u32(u32(a), vdupq_n_s32(-n))); }
  SIMD_INLINE static vec shl64(vec a, int n) { return u8(vshlq_u64(u64(a), vdupq_n_s64(n))); }
  SIMD_INLINE static vec shr64(vec a, int n) { return u8(vshlq_u64(u64(a), vdupq_n_s64(-n))); }
  // Each 64-bit lane shifted right by the count in that lane, below 64.
  SIMD_INLINE static vec shr64_each(vec a, vec n) {
    return u8(vshlq_u64(u64(a), vnegq_s64(vreinterpretq_s64_u8(n))));
  }

  // All ones in each 64-bit lane where a > b, signed; else 0.
  SIMD_INLINE static vec greater64(vec a, vec b) {
    return u8(vcgtq_s64(vreinterpretq_s64_u8(a), vreinterpretq_s64_u8(b)));
  }
  SIMD_INLINE static vec abs64(vec a) {
    return vreinterpretq_u8_s64(vabsq_s64(vreinterpretq_s64_u8(a)));
  }

  // width / 8 values at `p`, each sign-extended to a 64-bit lane.
  SIMD_INLINE static vec widen32(const std::int32_t* p) {
    return vreinterpretq_u8_s64(vmovl_s32(vld1_s32(p)));
  }

  // The bytes of the low (high) halves of a and b, interleaved, a's first.
  SIMD_INLINE static vec zip_low8(vec a, vec b) { return vzip1q_u8(a, b); }
  SIMD_INLINE static vec zip_high8(vec a, vec b) { return vzip2q_u8(a, b); }
  // Each byte of `index` (below 16) replaced by that byte of `table`.
  SIMD_INLINE static vec lookup16(vec table, vec index) { return vqtbl1q_u8(table, index); }
  // The vector, its one 128-bit block, stored at `p`.
  template <int k>
  SIMD_INLINE static void store_block(void* p, vec a) {
    static_assert(k == 0);
    store(p, a);
  }

  // The lanes of a vector seen as other widths.
  SIMD_INLINE static uint64x2_t u64(vec a) { return vreinterpretq_u64_u8(a); }
  SIMD_INLINE static uint32x4_t u32(vec a) { return vreinterpretq_u32_u8(a); }
  SIMD_INLINE static uint16x8_t u16(vec a) { return vreinterpretq_u16_u8(a); }
  SIMD_INLINE static vec u8(uint64x2_t a) { return vreinterpretq_u8_u64(a); }
  SIMD_INLINE static vec u8(uint32x4_t a) { return vreinterpretq_u8_u32(a); }
  SIMD_INLINE static vec u8(uint16x8_t a) { return vreinterpretq_u8_u16(a); }
};

}  // namespace simd
