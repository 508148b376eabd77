// SPDX-License-Identifier: MIT
// The primitives of the IBM Z vector facility (z13 on), 128 bits: the thin
// layer over the instruction set that each job's generic kernel is
// written against, all of them always inline. IBM Z is big-endian: the
// loads of lanes that the kernels take as numbers reverse each lane's
// bytes, so that its first byte is its least significant
// (instruction_sets.h). Include it only inside
// SIMD_BEGIN_TARGET(SIMD_ZVECTOR_TARGET) (target_region.h), after the
// headers it includes: the compiler's vector extensions and its s390
// builtins, which need no -mzvector.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "simd/target_region.h"

namespace simd {

struct zvector {
  using vec = __attribute__((vector_size(16))) unsigned char;
  using u16 = __attribute__((vector_size(16))) std::uint16_t;
  using u32 = __attribute__((vector_size(16))) std::uint32_t;
  using u64 = __attribute__((vector_size(16))) unsigned long long;  // as the builtins take it
  using s8 = __attribute__((vector_size(16))) signed char;
  using s32 = __attribute__((vector_size(16))) std::int32_t;
  using s64 = __attribute__((vector_size(16))) long long;
  static constexpr std::size_t width = 16;  // bytes in a vector

  SIMD_INLINE static vec load(const void* p) {
    vec v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  SIMD_INLINE static void store(void* p, vec v) { std::memcpy(p, &v, sizeof v); }

  // ---- for the scanner (int_stream/vector_scan.h) ----

  // The place of the lowest set bit of `x`, 64 (or 63) where none is.
  SIMD_INLINE static std::size_t lowest_bit(std::uint64_t x) {
    return static_cast<std::size_t>(std::countr_zero(x));
  }

  // Byte tests, one lane of all ones or zeros per byte, and the bits of a
  // window's worth of them, the first byte lowest.
  using mask = vec;
  // For each byte x of `x`, entry x & 15 of `table` (also where x is 0x80
  // or more, which no entry below 0x80 equals).
  SIMD_INLINE static vec lookup_low_bits(vec table, vec x) { return lookup16(table, x & 15); }
  SIMD_INLINE static mask equal(vec a, vec b) { return reinterpret_cast<vec>(a == b); }
  // The bytes from `first` to first + span, as unsigned bytes, given
  // vectors of first + 128 (`base`) and span - 127 (`limit`): moved down
  // by `base`, they lie from -128 to span - 128 as signed bytes.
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

  // A lane of eight (four) bytes for each of the two (four) pointers, read
  // from each, the first lowest: each word's bytes reversed as it is
  // loaded.
  SIMD_INLINE static vec words8(const char* const* at) {
    return reinterpret_cast<vec>(u64{word<std::uint64_t>(at[0]), word<std::uint64_t>(at[1])});
  }
  SIMD_INLINE static vec words4(const char* const* at) {
    return reinterpret_cast<vec>(u32{word<std::uint32_t>(at[0]), word<std::uint32_t>(at[1]),
                                     word<std::uint32_t>(at[2]), word<std::uint32_t>(at[3])});
  }
  // Sixteen bytes for the one pointer, as two lanes of eight, each
  // reversed.
  SIMD_INLINE static vec words16(const char* const* at) { return load_words64(at[0]); }
  // The same for two pointers, in the lower half.
  SIMD_INLINE static vec half_words4(const char* const* at) {
    return reinterpret_cast<vec>(u32{word<std::uint32_t>(at[0]), word<std::uint32_t>(at[1]), 0, 0});
  }
  SIMD_INLINE static vec sub_bytes(vec a, vec b) { return a - b; }
  // Each byte of x that is negative as a signed byte made 0.
  SIMD_INLINE static vec no_negative_bytes(vec x) { return x & ~top_bit_bytes(x); }
  // a + b in each byte, unsigned, at most 255: Z adds bytes without
  // saturation, so a sum that wrapped (below a) is made all ones.
  SIMD_INLINE static vec add_saturated(vec a, vec b) {
    const vec sum = a + b;
    return sum | reinterpret_cast<vec>(sum < a);
  }
  SIMD_INLINE static vec either_bits(vec a, vec b) { return a | b; }
  SIMD_INLINE static vec both_bits(vec a, vec b) { return a & b; }
  SIMD_INLINE static vec but_not(vec a, vec b) { return a & ~b; }
  // All ones in each byte whose top bit is set.
  SIMD_INLINE static vec top_bit_bytes(vec a) {
    return reinterpret_cast<vec>(reinterpret_cast<s8>(a) >> 7);
  }
  // `x` moved `bytes` bytes towards the first within each lane of `lane`
  // (4 or 8) bytes, zeros coming in: towards the least significant end.
  template <int lane, int bytes>
  SIMD_INLINE static vec down(vec x) {
    if constexpr (lane == 8) return reinterpret_cast<vec>(reinterpret_cast<u64>(x) >> (8 * bytes));
    return reinterpret_cast<vec>(reinterpret_cast<u32>(x) >> (8 * bytes));
  }
  // The sum of the bytes of each 64-bit lane, in that lane.
  SIMD_INLINE static vec byte_sums(vec x) {
    return as_bytes(__builtin_s390_vsumgf(__builtin_s390_vsumb(x, vec{}), u32{}));
  }
  // All ones in each lane of `lane` bytes that is positive as a signed
  // number.
  template <int lane>
  SIMD_INLINE static vec positive_lanes(vec x) {
    if constexpr (lane == 8) return reinterpret_cast<vec>(reinterpret_cast<s64>(x) > 0);
    return reinterpret_cast<vec>(reinterpret_cast<s32>(x) > 0);
  }
  // Byte pairs (a, b), a first (least significant), as 16-bit a * 10 + b;
  // then 16-bit pairs as 32-bit a * 100 + b.
  SIMD_INLINE static vec tens(vec x) {
    const u16 pairs = reinterpret_cast<u16>(x);
    return reinterpret_cast<vec>((pairs & 0xFF) * 10 + (pairs >> 8));
  }
  SIMD_INLINE static vec hundreds(vec x) {
    const u32 pairs = reinterpret_cast<u32>(x);
    return reinterpret_cast<vec>((pairs & 0xFFFF) * 100 + (pairs >> 16));
  }
  // The 64-bit lanes of `a` and `b`, each a * 10^4 + b of its 32-bit
  // halves (a the less significant, each below 2^16) and so 32 bits: a's
  // two then b's two. pack_lanes narrows 64-bit lanes to 32 in the same
  // order, keeping the sign.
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
  // The even (odd) 32-bit lanes of a, then those of b.
  SIMD_INLINE static vec evens(vec a, vec b) {
    return as_bytes(__builtin_shuffle(as32(a), as32(b), u32{0, 2, 4, 6}));
  }
  SIMD_INLINE static vec odds(vec a, vec b) {
    return as_bytes(__builtin_shuffle(as32(a), as32(b), u32{1, 3, 5, 7}));
  }
  // All ones in each 32-bit lane where a > b, as signed (greater32) or
  // unsigned (above32) numbers.
  SIMD_INLINE static vec greater32(vec a, vec b) {
    return as_bytes(reinterpret_cast<s32>(a) > reinterpret_cast<s32>(b));
  }
  SIMD_INLINE static vec above32(vec a, vec b) { return as_bytes(as32(a) > as32(b)); }
  // The top bit of each 32-bit lane, the first lowest.
  SIMD_INLINE static std::uint64_t lane_bits32(vec x) {
    const u32 top = as32(x) >> 31;
    return top[0] | top[1] << 1 | top[2] << 2 | std::uint64_t{top[3]} << 3;
  }
  // Stores the first two values of `v`.
  SIMD_INLINE static void store_pairs(std::int32_t* to, vec v) { std::memcpy(to, &v, 8); }
  // Stores the lower half of `v`'s values.
  SIMD_INLINE static void store_low_half(std::int32_t* to, vec v) { std::memcpy(to, &v, 8); }
  // x where s is 0, -x where s is all ones, in 32-bit lanes.
  SIMD_INLINE static vec negate_where(vec x, vec s) {
    const u32 sign = reinterpret_cast<u32>(s);
    return reinterpret_cast<vec>((reinterpret_cast<u32>(x) ^ sign) - sign);
  }

  // ---- for the answers (subtree_sums/packer_kernel.h, run_writer_kernel.h) ----

  // Constants: a value in every lane of 8, 16, 32 or 64 bits.
  SIMD_INLINE static vec splat8(std::uint8_t x) { return vec{} + x; }
  SIMD_INLINE static vec splat16(std::uint16_t x) { return reinterpret_cast<vec>(u16{} + x); }
  SIMD_INLINE static vec splat32(std::uint32_t x) { return reinterpret_cast<vec>(u32{} + x); }
  SIMD_INLINE static vec splat64(std::uint64_t x) { return reinterpret_cast<vec>(u64{} + x); }
  // The 64-bit words at `p`, each lane's least significant byte first: each
  // lane's bytes reversed as it is loaded.
  SIMD_INLINE static vec load_words64(const void* p) {
    const vec reversed = {7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8};
    return lookup16(load(p), reversed);
  }
  // The 16 bytes at `p`, the vector's one 128-bit block.
  SIMD_INLINE static vec broadcast16(const void* p) { return load(p); }

  SIMD_INLINE static vec bit_and(vec a, vec b) { return a & b; }
  SIMD_INLINE static vec bit_or(vec a, vec b) { return a | b; }

  // Lane-wise arithmetic, wrapping, on lanes of the width named.
  SIMD_INLINE static vec add64(vec a, vec b) { return as_bytes(as64(a) + as64(b)); }
  SIMD_INLINE static vec sub64(vec a, vec b) { return as_bytes(as64(a) - as64(b)); }
  SIMD_INLINE static vec add32(vec a, vec b) { return as_bytes(as32(a) + as32(b)); }
  SIMD_INLINE static vec sub32(vec a, vec b) { return as_bytes(as32(a) - as32(b)); }
  SIMD_INLINE static vec sub16(vec a, vec b) { return as_bytes(as16(a) - as16(b)); }
  SIMD_INLINE static vec mul32(vec a, vec b) { return as_bytes(as32(a) * as32(b)); }
  SIMD_INLINE static vec mul16(vec a, vec b) { return as_bytes(as16(a) * as16(b)); }
  // The 64-bit products of the low 32 bits of each 64-bit lane: the odd
  // words, in Z's order.
  SIMD_INLINE static vec mul_low32(vec a, vec b) {
    return as_bytes(__builtin_s390_vmlof(as32(a), as32(b)));
  }

  // Shifts of every lane by the same count, below the lane's width.
  SIMD_INLINE static vec shl16(vec a, int n) { return as_bytes(as16(a) << n); }
  SIMD_INLINE static vec shr16(vec a, int n) { return as_bytes(as16(a) >> n); }
  SIMD_INLINE static vec shl32(vec a, int n) { return as_bytes(as32(a) << n); }
  SIMD_INLINE static vec shr32(vec a, int n) { return as_bytes(as32(a) >> n); }
  SIMD_INLINE static vec shl64(vec a, int n) { return as_bytes(as64(a) << n); }
  SIMD_INLINE static vec shr64(vec a, int n) { return as_bytes(as64(a) >> n); }
  // Each 64-bit lane shifted right by the count in that lane, below 64.
  SIMD_INLINE static vec shr64_each(vec a, vec n) { return as_bytes(as64(a) >> as64(n)); }

  // All ones in each 64-bit lane where a > b, signed; else 0.
  SIMD_INLINE static vec greater64(vec a, vec b) {
    return as_bytes(reinterpret_cast<s64>(a) > reinterpret_cast<s64>(b));
  }
  // |a| in each 64-bit lane.
  SIMD_INLINE static vec abs64(vec a) {
    const s64 x = reinterpret_cast<s64>(a);
    const s64 sign = x >> 63;
    return as_bytes((x ^ sign) - sign);
  }

  // width / 8 values at `p`, each sign-extended to a 64-bit lane.
  SIMD_INLINE static vec widen32(const std::int32_t* p) { return as_bytes(s64{p[0], p[1]}); }

  // The bytes of the low (high) halves of a and b, interleaved, a's first:
  // Z's merges of the halves first and last in memory.
  SIMD_INLINE static vec zip_low8(vec a, vec b) { return __builtin_s390_vmrhb(a, b); }
  SIMD_INLINE static vec zip_high8(vec a, vec b) { return __builtin_s390_vmrlb(a, b); }
  // Each byte of `index` (below 16) replaced by that byte of `table`.
  SIMD_INLINE static vec lookup16(vec table, vec index) {
    return __builtin_s390_vperm(table, table, index);
  }
  // The vector, its one 128-bit block, stored at `p`.
  template <int k>
  SIMD_INLINE static void store_block(void* p, vec a) {
    static_assert(k == 0);
    store(p, a);
  }

  // The lanes of a vector seen as other widths.
  template <class Lanes>
  SIMD_INLINE static vec as_bytes(Lanes a) {
    return reinterpret_cast<vec>(a);
  }
  SIMD_INLINE static u64 as64(vec a) { return reinterpret_cast<u64>(a); }
  SIMD_INLINE static u32 as32(vec a) { return reinterpret_cast<u32>(a); }
  SIMD_INLINE static u16 as16(vec a) { return reinterpret_cast<u16>(a); }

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
