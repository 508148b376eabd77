// SPDX-License-Identifier: MIT
// The primitives of AVX2, 256 bits, as the scan's and the answers'
// concepts state them (int_stream/scan_primitives.h,
// subtree_sums/answer_primitives.h). Include it only inside
// SIMD_BEGIN_TARGET(SIMD_AVX2_TARGET) (target_region.h), after the headers
// it includes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <immintrin.h>

#include "simd/target_region.h"

namespace simd {

// Offers vector kernels a fixed vocabulary of stateless functions over 256-bit registers, values
// passing from one call to the next. The scanner's part turns byte tests into 64-bit masks,
// collects words from several addresses into one vector and folds digits pairwise into 32-bit
// numbers. The answers' part does lane arithmetic, table lookups and byte zips. Shuffles, packs
// and zips work inside each 128-bit half, so their results come out in an order that a later
// permute or a store by halves has to undo.
struct avx2 {
  using vec = __m256i;
  static constexpr std::size_t width = 32;

  SIMD_INLINE static vec load(const void* p) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
  }
  SIMD_INLINE static void store(void* p, vec v) {
    _mm256_storeu_si256(static_cast<__m256i*>(p), v);
  }

  // ---- for the scanner ----

  // BMI2's bit deposit puts the n-th set bit alone.
  SIMD_INLINE static int nth_set_bit(std::uint64_t x, std::size_t n) {
    // Counts n from 0: for x = 0b10110 and n = 1 the deposit leaves 0b100, so the result is 2.
    // Where x has n set bits or fewer, the deposit is 0 and the result 64.
    return static_cast<int>(_tzcnt_u64(_pdep_u64(std::uint64_t{1} << n, x)));
  }
  // Written out: compilers clear the result's register before each tzcnt
  // (a false dependency on some older processors), one instruction more
  // for every token converted.
  SIMD_INLINE static std::size_t lowest_bit(std::uint64_t x) {
    std::size_t at = 0;
    asm("tzcnt %1, %0" : "=r"(at) : "r"(x) : "cc");
    return at;
  }

  // A lane of all ones or zeros per byte; a byte shuffle gives 0 where the
  // index is 0x80 or more.
  using mask = vec;
  // Each 128-bit half looks up in its own half of the table, so a 16-byte table must stand in
  // both, as broadcast16 lays it out.
  SIMD_INLINE static vec lookup_low_bits(vec table, vec x) { return _mm256_shuffle_epi8(table, x); }
  SIMD_INLINE static mask equal(vec a, vec b) { return _mm256_cmpeq_epi8(a, b); }
  SIMD_INLINE static mask in_range(vec x, vec base, vec limit) {
    // One wrapping subtraction and one signed comparison test both ends. With base 0xB0 and limit
    // -118, '0' to '9' become -128 to -119 and pass, ':' becomes -118 and '/' 127, and both fail.
    return _mm256_cmpgt_epi8(limit, _mm256_sub_epi8(x, base));
  }
  SIMD_INLINE static mask either(mask a, mask b) { return _mm256_or_si256(a, b); }
  SIMD_INLINE static std::uint64_t bits(const mask* m) {
    // Takes two masks, 64 bytes in all, bit k standing for byte k. Without the casts to unsigned,
    // a set bit 31 would be sign-extended over the second mask's bits.
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(m[0])) |
           std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(m[1]))} << 32;
  }

  SIMD_INLINE static vec words8(const char* const* at) {
    auto word = [](const char* p) {
      std::int64_t bytes = 0;
      std::memcpy(&bytes, p, 8);
      return bytes;
    };
    // The arguments run from the highest lane down, so at[0] lands in the lowest. Eight bytes are
    // read at each of the four addresses, which need no alignment.
    return _mm256_set_epi64x(word(at[3]), word(at[2]), word(at[1]), word(at[0]));
  }
  SIMD_INLINE static vec words4(const char* const* at) {
    auto word = [](const char* p) {
      std::int32_t bytes = 0;
      std::memcpy(&bytes, p, 4);
      return bytes;
    };
    return _mm256_setr_epi32(word(at[0]), word(at[1]), word(at[2]), word(at[3]), word(at[4]),
                             word(at[5]), word(at[6]), word(at[7]));
  }
  SIMD_INLINE static vec words16(const char* const* at) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at[0]))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(at[1])), 1);
  }
  SIMD_INLINE static vec half_words4(const char* const* at) {
    auto word = [](const char* p) {
      std::int32_t bytes = 0;
      std::memcpy(&bytes, p, 4);
      return bytes;
    };
    // The zero extension promises a zero upper half; a plain cast would leave it undefined.
    return _mm256_zextsi128_si256(
        _mm_setr_epi32(word(at[0]), word(at[1]), word(at[2]), word(at[3])));
  }
  SIMD_INLINE static vec sub_bytes(vec a, vec b) { return _mm256_sub_epi8(a, b); }
  SIMD_INLINE static vec no_negative_bytes(vec x) {
    return _mm256_max_epi8(x, _mm256_setzero_si256());
  }
  SIMD_INLINE static vec add_saturated(vec a, vec b) { return _mm256_adds_epu8(a, b); }
  // The instruction complements its first operand, hence the swap: the result is a & ~b.
  SIMD_INLINE static vec but_not(vec a, vec b) { return _mm256_andnot_si256(b, a); }
  SIMD_INLINE static vec top_bit_bytes(vec a) {
    return _mm256_cmpgt_epi8(_mm256_setzero_si256(), a);
  }
  template <int lane, int bytes>
  SIMD_INLINE static vec down(vec x) {
    // Shifts whole bytes towards the lane's low end and fills with zeros: down<4, 1> makes
    // 0x44332211 into 0x00443322.
    if constexpr (lane == 8) return _mm256_srli_epi64(x, 8 * bytes);
    return _mm256_srli_epi32(x, 8 * bytes);
  }
  // The absolute differences from zero are the bytes themselves, so each 64-bit lane receives the
  // sum of its eight unsigned bytes, at most 2040.
  SIMD_INLINE static vec byte_sums(vec x) { return _mm256_sad_epu8(x, _mm256_setzero_si256()); }
  template <int lane>
  SIMD_INLINE static vec positive_lanes(vec x) {
    if constexpr (lane == 8) return _mm256_cmpgt_epi64(x, _mm256_setzero_si256());
    return _mm256_cmpgt_epi32(x, _mm256_setzero_si256());
  }
  // The low byte of each pair is multiplied by 10 and the high one by 1: digits 4, 2 in memory
  // order give 42.
  SIMD_INLINE static vec tens(vec x) { return _mm256_maddubs_epi16(x, _mm256_set1_epi16(0x010A)); }
  SIMD_INLINE static vec hundreds(vec x) {
    // The same step on 16-bit pairs, with weights 100 and 1: 12 and 34 give 1234.
    return _mm256_madd_epi16(x, _mm256_set1_epi32(0x10064));
  }
  // Each 32-bit half saturated to 16 bits, then the pairs multiplied and
  // added; pack_lanes saturates too, which keeps a lane of all ones.
  SIMD_INLINE static vec ten_thousands(vec a, vec b) {
    // Weights 10000 and 1: 1234 and 5678 give 12345678. The pack leaves a's and b's results
    // alternating by 64-bit lanes.
    return _mm256_madd_epi16(_mm256_packus_epi32(a, b), _mm256_set1_epi32(0x00012710));
  }
  SIMD_INLINE static vec pack_lanes(vec a, vec b) { return _mm256_packs_epi32(a, b); }
  SIMD_INLINE static vec evens(vec a, vec b) {
    // Lanes come out as a0 a2 b0 b2, a4 a6 b4 b6, so a's results lie in 64-bit lanes 0 and 2, the
    // two that store_pairs writes.
    return _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
  }
  SIMD_INLINE static vec odds(vec a, vec b) {
    return _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
  }
  SIMD_INLINE static vec greater32(vec a, vec b) { return _mm256_cmpgt_epi32(a, b); }
  // AVX2 compares only signed: both sides' top bits flipped.
  SIMD_INLINE static vec above32(vec a, vec b) {
    const vec top = _mm256_set1_epi32(static_cast<int>(0x80000000U));
    return _mm256_cmpgt_epi32(_mm256_xor_si256(a, top), _mm256_xor_si256(b, top));
  }
  SIMD_INLINE static std::uint64_t lane_bits32(vec x) {
    return static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(x)));
  }
  // The two pairs brought together by one permute of 64-bit lanes.
  SIMD_INLINE static void store_pairs(std::int32_t* to, vec v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm256_castsi256_si128(_mm256_permute4x64_epi64(v, _MM_SHUFFLE(3, 1, 2, 0))));
  }
  SIMD_INLINE static void store_first(std::int32_t* to, vec v, std::size_t n) {
    const vec lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Lane k is written where n > k: n = 3 writes lanes 0 to 2, n = 0 none. Memory behind the
    // other lanes is left untouched.
    _mm256_maskstore_epi32(to, _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(n)), lanes),
                           v);
  }
  SIMD_INLINE static void store_low_half(std::int32_t* to, vec v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm256_castsi256_si128(v));
  }
  SIMD_INLINE static vec negate_where(vec x, vec s) {
    // Each lane of s must be 0, which keeps x, or all ones, which gives ~x + 1: 5 becomes -6, then
    // -5.
    return _mm256_sub_epi32(_mm256_xor_si256(x, s), s);
  }

  // ---- for the answers ----

  SIMD_INLINE static vec splat8(std::uint8_t x) { return _mm256_set1_epi8(static_cast<char>(x)); }
  SIMD_INLINE static vec splat16(std::uint16_t x) {
    return _mm256_set1_epi16(static_cast<short>(x));
  }
  SIMD_INLINE static vec splat32(std::uint32_t x) { return _mm256_set1_epi32(static_cast<int>(x)); }
  SIMD_INLINE static vec splat64(std::uint64_t x) {
    return _mm256_set1_epi64x(static_cast<long long>(x));
  }
  SIMD_INLINE static vec load_words64(const void* p) { return load(p); }
  SIMD_INLINE static vec broadcast16(const void* p) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(static_cast<const __m128i*>(p)));
  }

  SIMD_INLINE static vec bit_and(vec a, vec b) { return _mm256_and_si256(a, b); }
  SIMD_INLINE static vec bit_or(vec a, vec b) { return _mm256_or_si256(a, b); }

  SIMD_INLINE static vec add64(vec a, vec b) { return _mm256_add_epi64(a, b); }
  SIMD_INLINE static vec sub64(vec a, vec b) { return _mm256_sub_epi64(a, b); }
  SIMD_INLINE static vec add32(vec a, vec b) { return _mm256_add_epi32(a, b); }
  SIMD_INLINE static vec sub32(vec a, vec b) { return _mm256_sub_epi32(a, b); }
  SIMD_INLINE static vec sub16(vec a, vec b) { return _mm256_sub_epi16(a, b); }
  SIMD_INLINE static vec mul32(vec a, vec b) { return _mm256_mullo_epi32(a, b); }
  SIMD_INLINE static vec mul16(vec a, vec b) { return _mm256_mullo_epi16(a, b); }
  // Multiplies the unsigned low 32 bits of each 64-bit lane into a full 64-bit product; the upper
  // 32 bits of the inputs are ignored.
  SIMD_INLINE static vec mul_low32(vec a, vec b) { return _mm256_mul_epu32(a, b); }

  SIMD_INLINE static vec shl16(vec a, int n) { return _mm256_slli_epi16(a, n); }
  SIMD_INLINE static vec shr16(vec a, int n) { return _mm256_srli_epi16(a, n); }
  SIMD_INLINE static vec shl32(vec a, int n) { return _mm256_slli_epi32(a, n); }
  SIMD_INLINE static vec shr32(vec a, int n) { return _mm256_srli_epi32(a, n); }
  SIMD_INLINE static vec shl64(vec a, int n) { return _mm256_slli_epi64(a, n); }
  SIMD_INLINE static vec shr64(vec a, int n) { return _mm256_srli_epi64(a, n); }
  SIMD_INLINE static vec shr64_each(vec a, vec n) { return _mm256_srlv_epi64(a, n); }

  SIMD_INLINE static vec greater64(vec a, vec b) { return _mm256_cmpgt_epi64(a, b); }
  // AVX2 has no 64-bit |a|: -a blended in where a's sign bit picks it.
  SIMD_INLINE static vec abs64(vec a) {
    const __m256d minus = _mm256_castsi256_pd(_mm256_sub_epi64(_mm256_setzero_si256(), a));
    const __m256d plain = _mm256_castsi256_pd(a);
    // The blend looks only at each lane's top bit, so the integer's sign serves directly as the
    // selector. The most negative value has no positive counterpart and stays as it is.
    return _mm256_castpd_si256(_mm256_blendv_pd(plain, minus, plain));
  }

  SIMD_INLINE static vec widen32(const std::int32_t* p) {
    return _mm256_cvtepi32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }

  // Zips the low eight bytes of each 128-bit half. The whole zip in order is therefore low part 0,
  // high part 0, low part 1, high part 1, which store_part can write one by one.
  SIMD_INLINE static vec zip_low8(vec a, vec b) { return _mm256_unpacklo_epi8(a, b); }
  SIMD_INLINE static vec zip_high8(vec a, vec b) { return _mm256_unpackhi_epi8(a, b); }
  SIMD_INLINE static vec lookup16(vec table, vec index) {
    return _mm256_shuffle_epi8(table, index);
  }
  template <int k>
  SIMD_INLINE static void store_part(void* p, vec a) {
    // Writes 16 bytes, the half k of the vector; k is 0 or 1.
    _mm_storeu_si128(static_cast<__m128i*>(p), _mm256_extracti128_si256(a, k));
  }
};

}  // namespace simd
