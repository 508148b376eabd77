// The primitives of AVX-512 (targets.h), 512 bits: the thin layer over
// the instruction set that each job's generic kernel is written against,
// all of them always inline. Include it only inside SIMD_BEGIN_TARGET(SIMD_AVX512_FEATURES)
// (target_region.h), after the headers it includes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <immintrin.h>

#include "simd/target_region.h"

namespace simd {

struct avx512 {
  using vec = __m512i;
  static constexpr std::size_t width = 64;  // bytes in a vector

  SIMD_INLINE static vec load(const void* p) { return _mm512_loadu_si512(p); }
  SIMD_INLINE static void store(void* p, vec v) { _mm512_storeu_si512(p, v); }

  // ---- for the scanner (int_stream/scan_*.cc) ----

  // The place of the n-th (from 0) set bit of `x`, which has more than n,
  // where one instruction finds it (BMI2).
  SIMD_INLINE static int nth_set_bit(std::uint64_t x, std::size_t n) {
    return static_cast<int>(_tzcnt_u64(_pdep_u64(std::uint64_t{1} << n, x)));
  }
  // The place of the lowest set bit of `x`, 64 (or 63) where none is.
  SIMD_INLINE static std::size_t lowest_bit(std::uint64_t x) { return _tzcnt_u64(x); }

  // Byte tests, one bit per byte, the first byte lowest.
  using mask = __mmask64;
  SIMD_INLINE static vec splat(unsigned char b) { return _mm512_set1_epi8(static_cast<char>(b)); }
  // Hides `v`'s value from the compiler, which would otherwise build a
  // constant again inside a loop, two instructions each time, rather than
  // keep it in one of the 32 vector registers.
  SIMD_INLINE static void hold(vec& v) {
#if defined(__GNUC__)
    asm("" : "+v"(v));
#endif
  }
  // 16 bytes in each 128-bit lane; then for each byte x of `x`, entry
  // x & 15 of `table`'s lane, or 0 where x is 0x80 or more.
  SIMD_INLINE static vec repeat16(const unsigned char* bytes) {
    std::int32_t words[4];
    std::memcpy(words, bytes, 16);
    return _mm512_set4_epi32(words[3], words[2], words[1], words[0]);
  }
  SIMD_INLINE static vec lookup_low_bits(vec table, vec x) { return _mm512_shuffle_epi8(table, x); }
  SIMD_INLINE static mask equal(vec a, vec b) { return _mm512_cmpeq_epi8_mask(a, b); }
  // The bytes from `first` to first + span, as unsigned bytes.
  SIMD_INLINE static mask in_range(vec x, vec first, vec span) {
    return _mm512_cmple_epu8_mask(_mm512_sub_epi8(x, first), span);
  }
  SIMD_INLINE static mask either(mask a, mask b) { return a | b; }
  SIMD_INLINE static std::uint64_t bits(const mask* m) { return m[0]; }

  // ---- for the answers (subtree_sums/answers_*.cc) ----
};

}  // namespace simd
