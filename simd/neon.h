// SPDX-License-Identifier: MIT
// The primitives of ARM NEON on aarch64, 128 bits, as the scan's and the
// answers' concepts state them (int_stream/scan_primitives.h,
// subtree_sums/answer_primitives.h). Built for the aarch64 baseline, which
// always has NEON: no target region.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <arm_neon.h>

#include "simd/target_region.h"
#include "simd/vector_extension.h"

namespace simd {

// Gives kernels a common set of 16-byte operations, where a vector travels as plain bytes and each
// function reads it as lanes of 8, 16, 32 or 64 bits. Nothing here keeps state, so the lane width
// that a caller means is carried only by the function it picks. Comparisons yield lanes of all
// ones or zeros, which serve as masks for the bitwise functions or are condensed to integers by
// bits and lane_bits32. Decimal digits become numbers through tens, hundreds and ten_thousands, in
// that order, each taking the lanes that the one before produced.
struct neon : vector_extension<uint8x16_t, uint16x8_t, uint32x4_t, uint64x2_t> {
  static constexpr std::size_t width = 16;

  SIMD_INLINE static vec load(const void* p) {
    return vld1q_u8(static_cast<const std::uint8_t*>(p));
  }
  SIMD_INLINE static void store(void* p, vec v) { vst1q_u8(static_cast<std::uint8_t*>(p), v); }

  // ---- for the scanner ----

  SIMD_INLINE static std::size_t lowest_bit(std::uint64_t x) {
    // Zero has no lowest bit and gives 64, so a caller that indexes by the result has to rule out
    // zero.
    return static_cast<std::size_t>(std::countr_zero(x));
  }

  // A lane of all ones or zeros per byte. A table lookup gives 0 only past
  // the table, so the index is cut to its low bits.
  using mask = vec;
  SIMD_INLINE static vec lookup_low_bits(vec table, vec x) {
    return vqtbl1q_u8(table, vandq_u8(x, vdupq_n_u8(15)));
  }
  SIMD_INLINE static mask equal(vec a, vec b) { return vceqq_u8(a, b); }
  // The comparison is signed, so an unsigned range needs both bounds offset by 128. For '0' to
  // '9', base 0xB0 and limit 0x8A (-118) work: '0' becomes -128 and '9' -119, both below, while
  // ':' becomes -118 and '/' 127, both outside.
  SIMD_INLINE static mask in_range(vec x, vec base, vec limit) {
    return vcgtq_s8(vreinterpretq_s8_u8(limit), vreinterpretq_s8_u8(vsubq_u8(x, base)));
  }
  SIMD_INLINE static mask either(mask a, mask b) { return vorrq_u8(a, b); }
  // NEON has no byte mask to bits: each byte keeps the bit of its place in
  // its group of eight, and pairwise additions gather the bits of
  // neighbouring bytes until each group is one byte.
  SIMD_INLINE static std::uint64_t bits(const mask* m) {
    const uint8x16_t place = vreinterpretq_u8_u64(vdupq_n_u64(0x8040201008040201ULL));
    const uint8x16_t s01 = vpaddq_u8(vandq_u8(m[0], place), vandq_u8(m[1], place));
    const uint8x16_t s23 = vpaddq_u8(vandq_u8(m[2], place), vandq_u8(m[3], place));
    const uint8x16_t s = vpaddq_u8(s01, s23);
    return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(s, s)), 0);
  }

  SIMD_INLINE static vec words8(const char* const* at) {
    auto word = [](const char* p) {
      std::uint64_t bytes = 0;
      // Copying through memcpy lets the text start at any alignment; all 8 bytes must be readable
      // even where the word is shorter.
      std::memcpy(&bytes, p, 8);
      return bytes;
    };
    return vreinterpretq_u8_u64(vcombine_u64(vcreate_u64(word(at[0])), vcreate_u64(word(at[1]))));
  }
  SIMD_INLINE static vec words4(const char* const* at) {
    auto word = [](const char* p) {
      std::uint32_t bytes = 0;
      std::memcpy(&bytes, p, 4);
      return bytes;
    };
    const std::uint32_t w[4] = {word(at[0]), word(at[1]), word(at[2]), word(at[3])};
    return vreinterpretq_u8_u32(vld1q_u32(w));
  }
  SIMD_INLINE static vec words16(const char* const* at) {
    // One word fills the vector, so only at[0] is read.
    return vld1q_u8(reinterpret_cast<const std::uint8_t*>(at[0]));
  }
  SIMD_INLINE static vec half_words4(const char* const* at) {
    auto word = [](const char* p) {
      std::uint32_t bytes = 0;
      std::memcpy(&bytes, p, 4);
      return bytes;
    };
    // Only at[0] and at[1] are read; the upper half of the vector is zero.
    const std::uint32_t w[4] = {word(at[0]), word(at[1]), 0, 0};
    return vreinterpretq_u8_u32(vld1q_u32(w));
  }
  SIMD_INLINE static vec sub_bytes(vec a, vec b) { return vsubq_u8(a, b); }
  // Bytes 0x80 to 0xFF are negative when signed, and the maximum with 0 clears them; 0 to 0x7F
  // pass unchanged.
  SIMD_INLINE static vec no_negative_bytes(vec x) {
    return vreinterpretq_u8_s8(vmaxq_s8(vreinterpretq_s8_u8(x), vdupq_n_s8(0)));
  }
  SIMD_INLINE static vec add_saturated(vec a, vec b) { return vqaddq_u8(a, b); }
  // The second operand is the inverted one: a & ~b.
  SIMD_INLINE static vec but_not(vec a, vec b) { return vbicq_u8(a, b); }
  SIMD_INLINE static vec top_bit_bytes(vec a) {
    // The arithmetic shift copies the sign across the byte: 0x80 becomes 0xFF, 0x7F becomes 0.
    return vreinterpretq_u8_s8(vshrq_n_s8(vreinterpretq_s8_u8(a), 7));
  }
  template <int lane, int bytes>
  SIMD_INLINE static vec down(vec x) {
    if constexpr (lane == 8)
      return vreinterpretq_u8_u64(vshrq_n_u64(vreinterpretq_u64_u8(x), 8 * bytes));
    return vreinterpretq_u8_u32(vshrq_n_u32(vreinterpretq_u32_u8(x), 8 * bytes));
  }
  // Pairwise widening additions, three times.
  SIMD_INLINE static vec byte_sums(vec x) {
    // Each 64-bit lane ends up with the sum of its eight bytes, at most 8 * 255 = 2040, so no step
    // overflows.
    return as_bytes(vpaddlq_u32(vpaddlq_u16(vpaddlq_u8(x))));
  }
  template <int lane>
  SIMD_INLINE static vec positive_lanes(vec x) {
    // Signed and strict: zero and negative lanes both give zeros.
    if constexpr (lane == 8) return vreinterpretq_u8_u64(vcgtzq_s64(vreinterpretq_s64_u8(x)));
    return vreinterpretq_u8_u32(vcgtzq_s32(vreinterpretq_s32_u8(x)));
  }
  // NEON has no multiply-add of neighbouring lanes: the first of each
  // pair masked and multiplied, the second shifted down to be added.
  SIMD_INLINE static vec tens(vec x) {
    const uint16x8_t pairs = vreinterpretq_u16_u8(x);
    // The earlier digit is the low byte of its pair, so it takes the weight. Digit values 4, 2
    // form the lane 0x0204 and give 4 * 10 + 2 = 42.
    return vreinterpretq_u8_u16(
        vmlaq_n_u16(vshrq_n_u16(pairs, 8), vandq_u16(pairs, vdupq_n_u16(0xFF)), 10));
  }
  SIMD_INLINE static vec hundreds(vec x) {
    const uint32x4_t pairs = vreinterpretq_u32_u8(x);
    // Two results of tens, 12 then 34, give 12 * 100 + 34 = 1234, with the earlier one again in
    // the low half.
    return vreinterpretq_u8_u32(
        vmlaq_n_u32(vshrq_n_u32(pairs, 16), vandq_u32(pairs, vdupq_n_u32(0xFFFF)), 100));
  }
  // The halves split by narrowing moves; pack_lanes narrows by keeping
  // each lane's low half.
  SIMD_INLINE static vec ten_thousands(vec a, vec b) {
    const uint64x2_t a64 = vreinterpretq_u64_u8(a);
    const uint64x2_t b64 = vreinterpretq_u64_u8(b);
    const uint32x4_t low = vcombine_u32(vmovn_u64(a64), vmovn_u64(b64));
    const uint32x4_t high = vcombine_u32(vshrn_n_u64(a64, 32), vshrn_n_u64(b64, 32));
    // 1234 then 5678 give 12345678. The two numbers from a fill the low lanes and the two from b
    // the high ones.
    return vreinterpretq_u8_u32(vmlaq_n_u32(high, low, 10000));
  }
  SIMD_INLINE static vec pack_lanes(vec a, vec b) {
    return vreinterpretq_u8_u32(
        vcombine_u32(vmovn_u64(vreinterpretq_u64_u8(a)), vmovn_u64(vreinterpretq_u64_u8(b))));
  }
  SIMD_INLINE static vec evens(vec a, vec b) { return as_bytes(vuzp1q_u32(as32(a), as32(b))); }
  SIMD_INLINE static vec odds(vec a, vec b) { return as_bytes(vuzp2q_u32(as32(a), as32(b))); }
  SIMD_INLINE static vec greater32(vec a, vec b) {
    return as_bytes(vcgtq_s32(vreinterpretq_s32_u8(a), vreinterpretq_s32_u8(b)));
  }
  // Unsigned, where greater32 is signed: 0xFFFFFFFF is the largest value here but -1 there.
  SIMD_INLINE static vec above32(vec a, vec b) { return as_bytes(vcgtq_u32(as32(a), as32(b))); }
  SIMD_INLINE static std::uint64_t lane_bits32(vec x) {
    const int32x4_t place = {0, 1, 2, 3};
    // Each lane's top bit is moved to bit 0, then up by its lane number, and the sum joins them:
    // lanes 0 and 2 set give 1 + 4 = 5.
    return vaddvq_u32(vshlq_u32(vshrq_n_u32(as32(x), 31), place));
  }
  SIMD_INLINE static void store_pairs(std::int32_t* to, vec v) {
    // Writes two integers, 8 bytes, and ignores the upper half of v.
    vst1_u32(reinterpret_cast<std::uint32_t*>(to), vget_low_u32(vreinterpretq_u32_u8(v)));
  }
  SIMD_INLINE static void store_low_half(std::int32_t* to, vec v) {
    vst1_u32(reinterpret_cast<std::uint32_t*>(to), vget_low_u32(vreinterpretq_u32_u8(v)));
  }
  // Each lane of s must be all ones or zero. All ones turns x into ~x + 1, its negation: 5 becomes
  // 0xFFFFFFFA, then 0xFFFFFFFB, which is -5. Zero leaves x as it is.
  SIMD_INLINE static vec negate_where(vec x, vec s) {
    const uint32x4_t s32 = vreinterpretq_u32_u8(s);
    return vreinterpretq_u8_u32(vsubq_u32(veorq_u32(vreinterpretq_u32_u8(x), s32), s32));
  }

  // ---- for the answers ----

  SIMD_INLINE static vec splat8(std::uint8_t x) { return vdupq_n_u8(x); }
  SIMD_INLINE static vec splat16(std::uint16_t x) { return vreinterpretq_u8_u16(vdupq_n_u16(x)); }
  SIMD_INLINE static vec splat32(std::uint32_t x) { return vreinterpretq_u8_u32(vdupq_n_u32(x)); }
  SIMD_INLINE static vec splat64(std::uint64_t x) { return vreinterpretq_u8_u64(vdupq_n_u64(x)); }
  SIMD_INLINE static vec load_words64(const void* p) { return load(p); }
  // A 16-byte block already fills this vector, so there is nothing to repeat.
  SIMD_INLINE static vec broadcast16(const void* p) { return load(p); }

  SIMD_INLINE static vec bit_and(vec a, vec b) { return vandq_u8(a, b); }
  SIMD_INLINE static vec bit_or(vec a, vec b) { return vorrq_u8(a, b); }

  SIMD_INLINE static vec add64(vec a, vec b) { return as_bytes(vaddq_u64(as64(a), as64(b))); }
  SIMD_INLINE static vec sub64(vec a, vec b) { return as_bytes(vsubq_u64(as64(a), as64(b))); }
  SIMD_INLINE static vec add32(vec a, vec b) { return as_bytes(vaddq_u32(as32(a), as32(b))); }
  SIMD_INLINE static vec sub32(vec a, vec b) { return as_bytes(vsubq_u32(as32(a), as32(b))); }
  SIMD_INLINE static vec sub16(vec a, vec b) { return as_bytes(vsubq_u16(as16(a), as16(b))); }
  SIMD_INLINE static vec mul32(vec a, vec b) { return as_bytes(vmulq_u32(as32(a), as32(b))); }
  SIMD_INLINE static vec mul16(vec a, vec b) { return as_bytes(vmulq_u16(as16(a), as16(b))); }
  SIMD_INLINE static vec mul_low32(vec a, vec b) {
    // Narrowing drops the upper half of each 64-bit lane, and the unsigned product of the low
    // halves is kept in full, where mul32 keeps only its low 32 bits.
    return as_bytes(vmull_u32(vmovn_u64(as64(a)), vmovn_u64(as64(b))));
  }

  SIMD_INLINE static vec shr64_each(vec a, vec n) {
    // NEON's shift by a vector goes left, and right for negative counts, hence the negation: a
    // count of 3 is passed as -3. Each lane has its own count.
    return as_bytes(vshlq_u64(as64(a), vnegq_s64(vreinterpretq_s64_u8(n))));
  }

  SIMD_INLINE static vec greater64(vec a, vec b) {
    return as_bytes(vcgtq_s64(vreinterpretq_s64_u8(a), vreinterpretq_s64_u8(b)));
  }
  SIMD_INLINE static vec abs64(vec a) {
    // The lowest 64-bit integer has no positive counterpart and keeps its bits, which read as
    // unsigned are its magnitude, 2^63.
    return vreinterpretq_u8_s64(vabsq_s64(vreinterpretq_s64_u8(a)));
  }

  SIMD_INLINE static vec widen32(const std::int32_t* p) {
    // Reads just two integers, 8 bytes, and extends their signs.
    return vreinterpretq_u8_s64(vmovl_s32(vld1_s32(p)));
  }

  // Bytes of a come first in each pair, so a zero b widens the low eight bytes of a to unsigned
  // 16-bit lanes.
  SIMD_INLINE static vec zip_low8(vec a, vec b) { return vzip1q_u8(a, b); }
  SIMD_INLINE static vec zip_high8(vec a, vec b) { return vzip2q_u8(a, b); }
  // The index is not cut as in lookup_low_bits: 16 and above give 0.
  SIMD_INLINE static vec lookup16(vec table, vec index) { return vqtbl1q_u8(table, index); }
};

}  // namespace simd
