// SPDX-License-Identifier: MIT
// The primitives of x86-64-v2 (SSSE3, SSE4.1, SSE4.2 and POPCNT), 128
// bits, as the scan's and the answers' concepts state them
// (int_stream/scan_primitives.h, subtree_sums/answer_primitives.h).
// Include it only inside SIMD_BEGIN_TARGET(SIMD_SSE4_TARGET)
// (target_region.h), after the headers it includes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <immintrin.h>

#include "simd/target_region.h"

namespace simd {

struct sse4 {
  using vec = __m128i;
  static constexpr std::size_t width = 16;

  SIMD_INLINE static vec load(const void* p) {
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
  }
  SIMD_INLINE static void store(void* p, vec v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }

  // ---- for the scanner ----

  // With bit 63 set, a bit scan needs no test for zero. Written out, so
  // that its result is a 64-bit register with no sign extension after it;
  // tzcnt runs as bsf on processors without BMI, the same for a word that
  // is not zero.
  SIMD_INLINE static std::size_t lowest_bit(std::uint64_t x) {
    std::size_t at = 0;
    asm("tzcnt %1, %0" : "=r"(at) : "r"(x | std::uint64_t{1} << 63) : "cc");
    return at;
  }

  // A lane of all ones or zeros per byte; a byte shuffle gives 0 where the
  // index is 0x80 or more.
  using mask = vec;
  SIMD_INLINE static vec lookup_low_bits(vec table, vec x) { return _mm_shuffle_epi8(table, x); }
  SIMD_INLINE static mask equal(vec a, vec b) { return _mm_cmpeq_epi8(a, b); }
  SIMD_INLINE static mask in_range(vec x, vec base, vec limit) {
    return _mm_cmpgt_epi8(limit, _mm_sub_epi8(x, base));
  }
  SIMD_INLINE static mask either(mask a, mask b) { return _mm_or_si128(a, b); }
  SIMD_INLINE static std::uint64_t bits(const mask* m) {
    const auto lanes = [&](int k) {
      return std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(m[k]))} << (16 * k);
    };
    return lanes(0) | lanes(1) | lanes(2) | lanes(3);
  }

  SIMD_INLINE static vec words8(const char* const* at) {
    auto word = [](const char* p) {
      std::int64_t bytes = 0;
      std::memcpy(&bytes, p, 8);
      return bytes;
    };
    return _mm_set_epi64x(word(at[1]), word(at[0]));
  }
  SIMD_INLINE static vec words4(const char* const* at) {
    auto word = [](const char* p) {
      std::int32_t bytes = 0;
      std::memcpy(&bytes, p, 4);
      return bytes;
    };
    return _mm_setr_epi32(word(at[0]), word(at[1]), word(at[2]), word(at[3]));
  }
  SIMD_INLINE static vec words16(const char* const* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at[0]));
  }
  SIMD_INLINE static vec half_words4(const char* const* at) {
    auto word = [](const char* p) {
      std::int32_t bytes = 0;
      std::memcpy(&bytes, p, 4);
      return bytes;
    };
    return _mm_setr_epi32(word(at[0]), word(at[1]), 0, 0);
  }
  SIMD_INLINE static vec sub_bytes(vec a, vec b) { return _mm_sub_epi8(a, b); }
  SIMD_INLINE static vec no_negative_bytes(vec x) { return _mm_max_epi8(x, _mm_setzero_si128()); }
  SIMD_INLINE static vec add_saturated(vec a, vec b) { return _mm_adds_epu8(a, b); }
  SIMD_INLINE static vec but_not(vec a, vec b) { return _mm_andnot_si128(b, a); }
  SIMD_INLINE static vec top_bit_bytes(vec a) { return _mm_cmpgt_epi8(_mm_setzero_si128(), a); }
  template <int lane, int bytes>
  SIMD_INLINE static vec down(vec x) {
    if constexpr (lane == 8) return _mm_srli_epi64(x, 8 * bytes);
    return _mm_srli_epi32(x, 8 * bytes);
  }
  SIMD_INLINE static vec byte_sums(vec x) { return _mm_sad_epu8(x, _mm_setzero_si128()); }
  template <int lane>
  SIMD_INLINE static vec positive_lanes(vec x) {
    if constexpr (lane == 8) return _mm_cmpgt_epi64(x, _mm_setzero_si128());
    return _mm_cmpgt_epi32(x, _mm_setzero_si128());
  }
  SIMD_INLINE static vec tens(vec x) { return _mm_maddubs_epi16(x, _mm_set1_epi16(0x010A)); }
  SIMD_INLINE static vec hundreds(vec x) { return _mm_madd_epi16(x, _mm_set1_epi32(0x10064)); }
  // Each 32-bit half saturated to 16 bits, then the pairs multiplied and
  // added; pack_lanes saturates too, which keeps a lane of all ones.
  SIMD_INLINE static vec ten_thousands(vec a, vec b) {
    return _mm_madd_epi16(_mm_packus_epi32(a, b), _mm_set1_epi32(0x00012710));
  }
  SIMD_INLINE static vec pack_lanes(vec a, vec b) { return _mm_packs_epi32(a, b); }
  SIMD_INLINE static vec evens(vec a, vec b) {
    return _mm_castps_si128(
        _mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
  }
  SIMD_INLINE static vec odds(vec a, vec b) {
    return _mm_castps_si128(
        _mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
  }
  SIMD_INLINE static vec greater32(vec a, vec b) { return _mm_cmpgt_epi32(a, b); }
  // SSE4 compares only signed: both sides' top bits flipped.
  SIMD_INLINE static vec above32(vec a, vec b) {
    const vec top = _mm_set1_epi32(static_cast<int>(0x80000000U));
    return _mm_cmpgt_epi32(_mm_xor_si128(a, top), _mm_xor_si128(b, top));
  }
  SIMD_INLINE static std::uint64_t lane_bits32(vec x) {
    return static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(x)));
  }
  SIMD_INLINE static void store_pairs(std::int32_t* to, vec v) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), v);
  }
  SIMD_INLINE static void store_low_half(std::int32_t* to, vec v) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), v);
  }
  SIMD_INLINE static vec negate_where(vec x, vec s) {
    return _mm_sub_epi32(_mm_xor_si128(x, s), s);
  }

  // ---- for the answers ----

  SIMD_INLINE static vec splat8(std::uint8_t x) { return _mm_set1_epi8(static_cast<char>(x)); }
  SIMD_INLINE static vec splat16(std::uint16_t x) { return _mm_set1_epi16(static_cast<short>(x)); }
  SIMD_INLINE static vec splat32(std::uint32_t x) { return _mm_set1_epi32(static_cast<int>(x)); }
  SIMD_INLINE static vec splat64(std::uint64_t x) {
    return _mm_set1_epi64x(static_cast<long long>(x));
  }
  SIMD_INLINE static vec load_words64(const void* p) { return load(p); }
  SIMD_INLINE static vec broadcast16(const void* p) {
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
  }

  SIMD_INLINE static vec bit_and(vec a, vec b) { return _mm_and_si128(a, b); }
  SIMD_INLINE static vec bit_or(vec a, vec b) { return _mm_or_si128(a, b); }

  SIMD_INLINE static vec add64(vec a, vec b) { return _mm_add_epi64(a, b); }
  SIMD_INLINE static vec sub64(vec a, vec b) { return _mm_sub_epi64(a, b); }
  SIMD_INLINE static vec add32(vec a, vec b) { return _mm_add_epi32(a, b); }
  SIMD_INLINE static vec sub32(vec a, vec b) { return _mm_sub_epi32(a, b); }
  SIMD_INLINE static vec sub16(vec a, vec b) { return _mm_sub_epi16(a, b); }
  SIMD_INLINE static vec mul32(vec a, vec b) { return _mm_mullo_epi32(a, b); }
  SIMD_INLINE static vec mul16(vec a, vec b) { return _mm_mullo_epi16(a, b); }
  SIMD_INLINE static vec mul_low32(vec a, vec b) { return _mm_mul_epu32(a, b); }

  SIMD_INLINE static vec shl16(vec a, int n) { return _mm_slli_epi16(a, n); }
  SIMD_INLINE static vec shr16(vec a, int n) { return _mm_srli_epi16(a, n); }
  SIMD_INLINE static vec shl32(vec a, int n) { return _mm_slli_epi32(a, n); }
  SIMD_INLINE static vec shr32(vec a, int n) { return _mm_srli_epi32(a, n); }
  SIMD_INLINE static vec shl64(vec a, int n) { return _mm_slli_epi64(a, n); }
  SIMD_INLINE static vec shr64(vec a, int n) { return _mm_srli_epi64(a, n); }
  // SSE4 has no shift by each lane's count: one shift for each lane's
  // count, and a blend.
  SIMD_INLINE static vec shr64_each(vec a, vec n) {
    return _mm_blend_epi16(_mm_srl_epi64(a, n), _mm_srl_epi64(a, _mm_unpackhi_epi64(n, n)), 0xF0);
  }

  SIMD_INLINE static vec greater64(vec a, vec b) { return _mm_cmpgt_epi64(a, b); }
  // SSE4 has no 64-bit |a|: -a blended in where a's sign bit picks it.
  SIMD_INLINE static vec abs64(vec a) {
    const __m128d minus = _mm_castsi128_pd(_mm_sub_epi64(_mm_setzero_si128(), a));
    const __m128d plain = _mm_castsi128_pd(a);
    return _mm_castpd_si128(_mm_blendv_pd(plain, minus, plain));
  }

  SIMD_INLINE static vec widen32(const std::int32_t* p) {
    return _mm_cvtepi32_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
  }

  SIMD_INLINE static vec zip_low8(vec a, vec b) { return _mm_unpacklo_epi8(a, b); }
  SIMD_INLINE static vec zip_high8(vec a, vec b) { return _mm_unpackhi_epi8(a, b); }
  SIMD_INLINE static vec lookup16(vec table, vec index) { return _mm_shuffle_epi8(table, index); }
};

}  // namespace simd
