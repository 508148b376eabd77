// SPDX-License-Identifier: MIT
// The primitives of the IBM Z vector facility (z13 on), 128 bits, as the
// scan's and the answers' concepts state them
// (int_stream/scan_primitives.h, subtree_sums/answer_primitives.h). IBM Z
// is big-endian: the loads of lanes that the kernels take as numbers
// reverse each lane's bytes (simd/vector_primitives.h). Include it only
// inside SIMD_BEGIN_TARGET(SIMD_ZVECTOR_TARGET) (target_region.h), after
// the headers it includes: the compiler's vector extensions and its s390
// builtins, which need no -mzvector.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "simd/target_region.h"
#include "simd/vector_extension.h"

namespace simd {

// Its 64-bit lanes are unsigned long long, as the builtins take them.
struct zvector : vector_extension<__attribute__((vector_size(16))) unsigned char,
                                  __attribute__((vector_size(16))) std::uint16_t,
                                  __attribute__((vector_size(16))) std::uint32_t,
                                  __attribute__((vector_size(16))) unsigned long long> {
  using s8 = __attribute__((vector_size(16))) signed char;
  using s32 = __attribute__((vector_size(16))) std::int32_t;
  using s64 = __attribute__((vector_size(16))) long long;
  static constexpr std::size_t width = 16;

  SIMD_INLINE static vec load(const void* p) {
    vec v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  SIMD_INLINE static void store(void* p, vec v) { std::memcpy(p, &v, sizeof v); }

  // ---- for the scanner ----

  SIMD_INLINE static std::size_t lowest_bit(std::uint64_t x) {
    return static_cast<std::size_t>(std::countr_zero(x));
  }

  // A lane of all ones or zeros per byte. A permute gives an entry for any
  // index, 0x80 and up too, which no entry equals.
  using mask = vec;
  SIMD_INLINE static vec lookup_low_bits(vec table, vec x) { return lookup16(table, x & 15); }
  SIMD_INLINE static mask equal(vec a, vec b) { return reinterpret_cast<vec>(a == b); }
  SIMD_INLINE static mask in_range(vec x, vec base, vec limit) {
    return reinterpret_cast<vec>(reinterpret_cast<s8>(limit) > reinterpret_cast<s8>(x - base));
  }
  SIMD_INLINE static mask either(mask a, mask b) { return a | b; }
  // Z has no byte mask to bits before z14: each byte keeps the bit of its
  // place in its group of eight, the sums of each group's bytes (which
  // never carry) are its bits, and three packs bring the eight groups'
  // sums together, the first group's in the first byte, which a byte
  // reversal makes the lowest.
  SIMD_INLINE static std::uint64_t bits(const mask* m) {
    const vec place = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    const auto groups = [&](vec x) {
      return __builtin_s390_vsumgf(__builtin_s390_vsumb(x & place, vec{}), u32{});
    };
    const u32 g01 = reinterpret_cast<u32>(__builtin_s390_vpkg(groups(m[0]), groups(m[1])));
    const u32 g23 = reinterpret_cast<u32>(__builtin_s390_vpkg(groups(m[2]), groups(m[3])));
    const u16 g = reinterpret_cast<u16>(__builtin_s390_vpkf(g01, g23));
    const vec all = __builtin_s390_vpkh(g, g);
    return __builtin_bswap64(reinterpret_cast<u64>(all)[0]);
  }

  // Each word's bytes reversed as it is loaded.
  SIMD_INLINE static vec words8(const char* const* at) {
    return reinterpret_cast<vec>(u64{word<std::uint64_t>(at[0]), word<std::uint64_t>(at[1])});
  }
  SIMD_INLINE static vec words4(const char* const* at) {
    return reinterpret_cast<vec>(u32{word<std::uint32_t>(at[0]), word<std::uint32_t>(at[1]),
                                     word<std::uint32_t>(at[2]), word<std::uint32_t>(at[3])});
  }
  SIMD_INLINE static vec words16(const char* const* at) { return load_words64(at[0]); }
  SIMD_INLINE static vec half_words4(const char* const* at) {
    return reinterpret_cast<vec>(u32{word<std::uint32_t>(at[0]), word<std::uint32_t>(at[1]), 0, 0});
  }
  SIMD_INLINE static vec sub_bytes(vec a, vec b) { return a - b; }
  SIMD_INLINE static vec no_negative_bytes(vec x) { return x & ~top_bit_bytes(x); }
  // Z adds bytes without saturation: a sum that wrapped (below a) is made
  // all ones.
  SIMD_INLINE static vec add_saturated(vec a, vec b) {
    const vec sum = a + b;
    return sum | reinterpret_cast<vec>(sum < a);
  }
  SIMD_INLINE static vec but_not(vec a, vec b) { return a & ~b; }
  SIMD_INLINE static vec top_bit_bytes(vec a) {
    return reinterpret_cast<vec>(reinterpret_cast<s8>(a) >> 7);
  }
  // Towards the first byte is towards the least significant end.
  template <int lane, int bytes>
  SIMD_INLINE static vec down(vec x) {
    if constexpr (lane == 8) return reinterpret_cast<vec>(reinterpret_cast<u64>(x) >> (8 * bytes));
    return reinterpret_cast<vec>(reinterpret_cast<u32>(x) >> (8 * bytes));
  }
  SIMD_INLINE static vec byte_sums(vec x) {
    return as_bytes(__builtin_s390_vsumgf(__builtin_s390_vsumb(x, vec{}), u32{}));
  }
  template <int lane>
  SIMD_INLINE static vec positive_lanes(vec x) {
    if constexpr (lane == 8) return reinterpret_cast<vec>(reinterpret_cast<s64>(x) > 0);
    return reinterpret_cast<vec>(reinterpret_cast<s32>(x) > 0);
  }
  // The first of each pair is the less significant.
  SIMD_INLINE static vec tens(vec x) {
    const u16 pairs = reinterpret_cast<u16>(x);
    return reinterpret_cast<vec>((pairs & 0xFF) * 10 + (pairs >> 8));
  }
  SIMD_INLINE static vec hundreds(vec x) {
    const u32 pairs = reinterpret_cast<u32>(x);
    return reinterpret_cast<vec>((pairs & 0xFFFF) * 100 + (pairs >> 16));
  }
  SIMD_INLINE static vec ten_thousands(vec a, vec b) {
    const auto combine = [](vec x) {
      const u64 halves = reinterpret_cast<u64>(x);
      return reinterpret_cast<vec>((halves & 0xFFFFFFFF) * 10000 + (halves >> 32));
    };
    return pack_lanes(combine(a), combine(b));
  }
  SIMD_INLINE static vec pack_lanes(vec a, vec b) {
    return reinterpret_cast<vec>(
        __builtin_s390_vpkg(reinterpret_cast<u64>(a), reinterpret_cast<u64>(b)));
  }
  SIMD_INLINE static vec evens(vec a, vec b) {
    return as_bytes(__builtin_shuffle(as32(a), as32(b), u32{0, 2, 4, 6}));
  }
  SIMD_INLINE static vec odds(vec a, vec b) {
    return as_bytes(__builtin_shuffle(as32(a), as32(b), u32{1, 3, 5, 7}));
  }
  SIMD_INLINE static vec greater32(vec a, vec b) {
    return as_bytes(reinterpret_cast<s32>(a) > reinterpret_cast<s32>(b));
  }
  SIMD_INLINE static vec above32(vec a, vec b) { return as_bytes(as32(a) > as32(b)); }
  SIMD_INLINE static std::uint64_t lane_bits32(vec x) {
    const u32 top = as32(x) >> 31;
    return top[0] | top[1] << 1 | top[2] << 2 | std::uint64_t{top[3]} << 3;
  }
  SIMD_INLINE static void store_pairs(std::int32_t* to, vec v) { std::memcpy(to, &v, 8); }
  SIMD_INLINE static void store_low_half(std::int32_t* to, vec v) { std::memcpy(to, &v, 8); }
  SIMD_INLINE static vec negate_where(vec x, vec s) {
    const u32 sign = reinterpret_cast<u32>(s);
    return reinterpret_cast<vec>((reinterpret_cast<u32>(x) ^ sign) - sign);
  }

  // ---- for the answers ----

  SIMD_INLINE static vec splat8(std::uint8_t x) { return vec{} + x; }
  SIMD_INLINE static vec splat16(std::uint16_t x) { return reinterpret_cast<vec>(u16{} + x); }
  SIMD_INLINE static vec splat32(std::uint32_t x) { return reinterpret_cast<vec>(u32{} + x); }
  SIMD_INLINE static vec splat64(std::uint64_t x) { return reinterpret_cast<vec>(u64{} + x); }
  // Each lane's bytes reversed as it is loaded.
  SIMD_INLINE static vec load_words64(const void* p) {
    const vec reversed = {7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8};
    return lookup16(load(p), reversed);
  }
  SIMD_INLINE static vec broadcast16(const void* p) { return load(p); }

  SIMD_INLINE static vec bit_and(vec a, vec b) { return a & b; }
  SIMD_INLINE static vec bit_or(vec a, vec b) { return a | b; }

  SIMD_INLINE static vec add64(vec a, vec b) { return as_bytes(as64(a) + as64(b)); }
  SIMD_INLINE static vec sub64(vec a, vec b) { return as_bytes(as64(a) - as64(b)); }
  SIMD_INLINE static vec add32(vec a, vec b) { return as_bytes(as32(a) + as32(b)); }
  SIMD_INLINE static vec sub32(vec a, vec b) { return as_bytes(as32(a) - as32(b)); }
  SIMD_INLINE static vec sub16(vec a, vec b) { return as_bytes(as16(a) - as16(b)); }
  SIMD_INLINE static vec mul32(vec a, vec b) { return as_bytes(as32(a) * as32(b)); }
  SIMD_INLINE static vec mul16(vec a, vec b) { return as_bytes(as16(a) * as16(b)); }
  // The low 32 bits of each 64-bit lane are its odd word, in Z's order.
  SIMD_INLINE static vec mul_low32(vec a, vec b) {
    return as_bytes(__builtin_s390_vmlof(as32(a), as32(b)));
  }

  SIMD_INLINE static vec shr64_each(vec a, vec n) { return as_bytes(as64(a) >> as64(n)); }

  SIMD_INLINE static vec greater64(vec a, vec b) {
    return as_bytes(reinterpret_cast<s64>(a) > reinterpret_cast<s64>(b));
  }
  SIMD_INLINE static vec abs64(vec a) {
    const s64 x = reinterpret_cast<s64>(a);
    const s64 sign = x >> 63;
    return as_bytes((x ^ sign) - sign);
  }

  SIMD_INLINE static vec widen32(const std::int32_t* p) { return as_bytes(s64{p[0], p[1]}); }

  // Z's merges of the halves first (last) in memory.
  SIMD_INLINE static vec zip_low8(vec a, vec b) { return __builtin_s390_vmrhb(a, b); }
  SIMD_INLINE static vec zip_high8(vec a, vec b) { return __builtin_s390_vmrlb(a, b); }
  SIMD_INLINE static vec lookup16(vec table, vec index) {
    return __builtin_s390_vperm(table, table, index);
  }

  // The bytes at `p` as a number, the first least significant.
  template <class Word>
  SIMD_INLINE static Word word(const char* p) {
    Word bytes = 0;
    std::memcpy(&bytes, p, sizeof bytes);
    if constexpr (sizeof(Word) == 8) return __builtin_bswap64(bytes);
    return __builtin_bswap32(bytes);
  }
};

}  // namespace simd
