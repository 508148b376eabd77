// SPDX-License-Identifier: MIT
// The primitives of AVX2, 256 bits: the thin layer over
// the instruction set that each job's generic kernel is written against,
// all of them always inline. Include it only inside SIMD_BEGIN_TARGET(SIMD_AVX2_TARGET)
// (target_region.h), after the headers it includes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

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

  // ---- for the scanner (int_stream/vector_scan.h) ----

  // The place of the n-th (from 0) set bit of `x`, which has more than n,
  // where one instruction finds it (BMI2).
  SIMD_INLINE static int nth_set_bit(std::uint64_t x, std::size_t n) {
    return static_cast<int>(_tzcnt_u64(_pdep_u64(std::uint64_t{1} << n, x)));
  }
  // The place of the lowest set bit of `x`, 64 (or 63) where none is.
  // Written out: compilers clear the result's register before each tzcnt
  // (a false dependency on some older processors), one instruction more
  // for every token converted.
  SIMD_INLINE static std::size_t lowest_bit(std::uint64_t x) {
    std::size_t at = 0;
    asm("tzcnt %1, %0" : "=r"(at) : "r"(x) : "cc");
    return at;
  }

  // Byte tests, one lane of all ones or zeros per byte, and the bits of a
  // window's worth of them, the first byte lowest.
  using mask = vec;
  // For each byte x of `x`, entry x & 15 of the 16 entries that `table`
  // holds in each 128-bit lane, or 0 where x is 0x80 or more.
  SIMD_INLINE static vec lookup_low_bits(vec table, vec x) { return _mm256_shuffle_epi8(table, x); }
  SIMD_INLINE static mask equal(vec a, vec b) { return _mm256_cmpeq_epi8(a, b); }
  // The bytes from `first` to first + span, as unsigned bytes, given
  // vectors of first + 128 (`base`) and span - 127 (`limit`): moved down
  // by `base`, they lie from -128 to span - 128 as signed bytes.
  SIMD_INLINE static mask in_range(vec x, vec base, vec limit) {
    return _mm256_cmpgt_epi8(limit, _mm256_sub_epi8(x, base));
  }
  SIMD_INLINE static mask either(mask a, mask b) { return _mm256_or_si256(a, b); }
  SIMD_INLINE static std::uint64_t bits(const mask* m) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(m[0])) |
           std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(m[1]))} << 32;
  }

  // A lane of eight (four) bytes for each of the four (eight) pointers,
  // read from each, the first lowest.
  SIMD_INLINE static vec words8(const char* const* at) {
    auto word = [](const char* p) {
      std::int64_t bytes = 0;
      std::memcpy(&bytes, p, 8);
      return bytes;
    };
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
  // A 128-bit block of sixteen bytes for each of the two pointers, the
  // first lowest, as two lanes of eight.
  SIMD_INLINE static vec words16(const char* const* at) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at[0]))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(at[1])), 1);
  }
  // The same for four pointers, in the lower half.
  SIMD_INLINE static vec half_words4(const char* const* at) {
    auto word = [](const char* p) {
      std::int32_t bytes = 0;
      std::memcpy(&bytes, p, 4);
      return bytes;
    };
    return _mm256_zextsi128_si256(
        _mm_setr_epi32(word(at[0]), word(at[1]), word(at[2]), word(at[3])));
  }
  SIMD_INLINE static vec sub_bytes(vec a, vec b) { return _mm256_sub_epi8(a, b); }
  // Each byte of x that is negative as a signed byte made 0.
  SIMD_INLINE static vec no_negative_bytes(vec x) {
    return _mm256_max_epi8(x, _mm256_setzero_si256());
  }
  // a + b in each byte, unsigned, at most 255.
  SIMD_INLINE static vec add_saturated(vec a, vec b) { return _mm256_adds_epu8(a, b); }
  SIMD_INLINE static vec either_bits(vec a, vec b) { return _mm256_or_si256(a, b); }
  SIMD_INLINE static vec both_bits(vec a, vec b) { return _mm256_and_si256(a, b); }
  SIMD_INLINE static vec but_not(vec a, vec b) { return _mm256_andnot_si256(b, a); }  // a & ~b
  // All ones in each byte whose top bit is set.
  SIMD_INLINE static vec top_bit_bytes(vec a) {
    return _mm256_cmpgt_epi8(_mm256_setzero_si256(), a);
  }
  // `x` moved `bytes` bytes towards the first within each lane of `lane`
  // (4 or 8) bytes, zeros coming in.
  template <int lane, int bytes>
  SIMD_INLINE static vec down(vec x) {
    if constexpr (lane == 8) return _mm256_srli_epi64(x, 8 * bytes);
    return _mm256_srli_epi32(x, 8 * bytes);
  }
  // The sum of the bytes of each 64-bit lane, in that lane.
  SIMD_INLINE static vec byte_sums(vec x) { return _mm256_sad_epu8(x, _mm256_setzero_si256()); }
  // All ones in each lane of `lane` bytes that is positive as a signed
  // number.
  template <int lane>
  SIMD_INLINE static vec positive_lanes(vec x) {
    if constexpr (lane == 8) return _mm256_cmpgt_epi64(x, _mm256_setzero_si256());
    return _mm256_cmpgt_epi32(x, _mm256_setzero_si256());
  }
  // Byte pairs (a, b), a first, as 16-bit a * 10 + b; then 16-bit pairs
  // as 32-bit a * 100 + b.
  SIMD_INLINE static vec tens(vec x) { return _mm256_maddubs_epi16(x, _mm256_set1_epi16(0x010A)); }
  SIMD_INLINE static vec hundreds(vec x) {
    return _mm256_madd_epi16(x, _mm256_set1_epi32(0x10064));
  }
  // The 64-bit lanes of `a` and `b`, each a * 10^4 + b of its 32-bit
  // halves (each below 2^16) and so 32 bits: within each 128-bit half, a's
  // two then b's two. pack_lanes narrows 64-bit lanes to 32 in the same
  // order, keeping the sign.
  SIMD_INLINE static vec ten_thousands(vec a, vec b) {
    return _mm256_madd_epi16(_mm256_packus_epi32(a, b), _mm256_set1_epi32(0x00012710));
  }
  SIMD_INLINE static vec pack_lanes(vec a, vec b) { return _mm256_packs_epi32(a, b); }
  // Within each 128-bit half, the even (odd) 32-bit lanes of a, then
  // those of b.
  SIMD_INLINE static vec evens(vec a, vec b) {
    return _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
  }
  SIMD_INLINE static vec odds(vec a, vec b) {
    return _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
  }
  // All ones in each 32-bit lane where a > b, as signed (greater32) or
  // unsigned (above32) numbers.
  SIMD_INLINE static vec greater32(vec a, vec b) { return _mm256_cmpgt_epi32(a, b); }
  SIMD_INLINE static vec above32(vec a, vec b) {
    const vec top = _mm256_set1_epi32(static_cast<int>(0x80000000U));
    return _mm256_cmpgt_epi32(_mm256_xor_si256(a, top), _mm256_xor_si256(b, top));
  }
  // The top bit of each 32-bit lane, the first lowest.
  SIMD_INLINE static std::uint64_t lane_bits32(vec x) {
    return static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(x)));
  }
  // Stores the first two values of each 128-bit half of `v`, in order.
  SIMD_INLINE static void store_pairs(std::int32_t* to, vec v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm256_castsi256_si128(_mm256_permute4x64_epi64(v, _MM_SHUFFLE(3, 1, 2, 0))));
  }
  // Stores the first n (below 8) 32-bit values of `v`, and nothing past
  // them.
  SIMD_INLINE static void store_first(std::int32_t* to, vec v, std::size_t n) {
    const vec lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    _mm256_maskstore_epi32(to, _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(n)), lanes),
                           v);
  }
  // Stores the lower half of `v`'s values.
  SIMD_INLINE static void store_low_half(std::int32_t* to, vec v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm256_castsi256_si128(v));
  }
  // x where s is 0, -x where s is all ones, in 32-bit lanes.
  SIMD_INLINE static vec negate_where(vec x, vec s) {
    return _mm256_sub_epi32(_mm256_xor_si256(x, s), s);
  }

  // ---- for the answers (subtree_sums/packer_kernel.h, run_writer_kernel.h) ----

  // Constants: a value in every lane of 8, 16, 32 or 64 bits.
  SIMD_INLINE static vec splat8(std::uint8_t x) { return _mm256_set1_epi8(static_cast<char>(x)); }
  SIMD_INLINE static vec splat16(std::uint16_t x) {
    return _mm256_set1_epi16(static_cast<short>(x));
  }
  SIMD_INLINE static vec splat32(std::uint32_t x) { return _mm256_set1_epi32(static_cast<int>(x)); }
  SIMD_INLINE static vec splat64(std::uint64_t x) {
    return _mm256_set1_epi64x(static_cast<long long>(x));
  }
  // The 64-bit words at `p`, each lane's least significant byte first, as
  // a little-endian load has them.
  SIMD_INLINE static vec load_words64(const void* p) { return load(p); }
  // The 16 bytes at `p` in every 128-bit block.
  SIMD_INLINE static vec broadcast16(const void* p) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(static_cast<const __m128i*>(p)));
  }

  SIMD_INLINE static vec bit_and(vec a, vec b) { return _mm256_and_si256(a, b); }
  SIMD_INLINE static vec bit_or(vec a, vec b) { return _mm256_or_si256(a, b); }

  // Lane-wise arithmetic, wrapping, on lanes of the width named.
  SIMD_INLINE static vec add64(vec a, vec b) { return _mm256_add_epi64(a, b); }
  SIMD_INLINE static vec sub64(vec a, vec b) { return _mm256_sub_epi64(a, b); }
  SIMD_INLINE static vec add32(vec a, vec b) { return _mm256_add_epi32(a, b); }
  SIMD_INLINE static vec sub32(vec a, vec b) { return _mm256_sub_epi32(a, b); }
  SIMD_INLINE static vec sub16(vec a, vec b) { return _mm256_sub_epi16(a, b); }
  SIMD_INLINE static vec mul32(vec a, vec b) { return _mm256_mullo_epi32(a, b); }
  SIMD_INLINE static vec mul16(vec a, vec b) { return _mm256_mullo_epi16(a, b); }
  // The 64-bit products of the low 32 bits of each 64-bit lane.
  SIMD_INLINE static vec mul_low32(vec a, vec b) { return _mm256_mul_epu32(a, b); }

  // Shifts of every lane by the same count, below the lane's width.
  SIMD_INLINE static vec shl16(vec a, int n) { return _mm256_slli_epi16(a, n); }
  SIMD_INLINE static vec shr16(vec a, int n) { return _mm256_srli_epi16(a, n); }
  SIMD_INLINE static vec shl32(vec a, int n) { return _mm256_slli_epi32(a, n); }
  SIMD_INLINE static vec shr32(vec a, int n) { return _mm256_srli_epi32(a, n); }
  SIMD_INLINE static vec shl64(vec a, int n) { return _mm256_slli_epi64(a, n); }
  SIMD_INLINE static vec shr64(vec a, int n) { return _mm256_srli_epi64(a, n); }
  // Each 64-bit lane shifted right by the count in that lane, below 64.
  SIMD_INLINE static vec shr64_each(vec a, vec n) { return _mm256_srlv_epi64(a, n); }

  // All ones in each 64-bit lane where a > b, signed; else 0.
  SIMD_INLINE static vec greater64(vec a, vec b) { return _mm256_cmpgt_epi64(a, b); }
  // |a| in each 64-bit lane: -a where a's sign bit picks it.
  SIMD_INLINE static vec abs64(vec a) {
    const __m256d minus = _mm256_castsi256_pd(_mm256_sub_epi64(_mm256_setzero_si256(), a));
    const __m256d plain = _mm256_castsi256_pd(a);
    return _mm256_castpd_si256(_mm256_blendv_pd(plain, minus, plain));
  }

  // width / 8 values at `p`, each sign-extended to a 64-bit lane.
  SIMD_INLINE static vec widen32(const std::int32_t* p) {
    return _mm256_cvtepi32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }

  // Within each 128-bit block: the bytes of the low (high) halves of a and
  // b, interleaved, a's first.
  SIMD_INLINE static vec zip_low8(vec a, vec b) { return _mm256_unpacklo_epi8(a, b); }
  SIMD_INLINE static vec zip_high8(vec a, vec b) { return _mm256_unpackhi_epi8(a, b); }
  // Each byte of `index` (below 16) replaced by that byte of its 128-bit
  // block of `table`.
  SIMD_INLINE static vec lookup16(vec table, vec index) {
    return _mm256_shuffle_epi8(table, index);
  }
  // The 128-bit block `k` of `a`, stored at `p`.
  template <int k>
  SIMD_INLINE static void store_block(void* p, vec a) {
    _mm_storeu_si128(static_cast<__m128i*>(p), _mm256_extracti128_si256(a, k));
  }
};

}  // namespace simd
