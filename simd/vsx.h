// SPDX-License-Identifier: MIT
// The primitives of POWER VSX on little-endian POWER8 and later (ppc64le),
// 128 bits, as the scan's and the answers' concepts state them
// (int_stream/scan_primitives.h, subtree_sums/answer_primitives.h). POWER8
// is Debian's ppc64le baseline, so they are built for it and need no
// target region; the compiler numbers the lanes in memory order, as the
// kernels do.
#pragma once

#include <altivec.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "simd/target_region.h"
#include "simd/vector_extension.h"

namespace simd {

struct vsx : vector_extension<__vector unsigned char, __vector unsigned short,
                              __vector unsigned int, __vector unsigned long long> {
  using s8 = __vector signed char;
  using s32 = __vector signed int;
  using s64 = __vector signed long long;
  static constexpr std::size_t width = 16;

  SIMD_INLINE static vec load(const void* p) {
    return vec_xl(0, static_cast<const unsigned char*>(p));
  }
  SIMD_INLINE static void store(void* p, vec v) { vec_xst(v, 0, static_cast<unsigned char*>(p)); }

  // ---- for the scanner ----

  SIMD_INLINE static std::size_t lowest_bit(std::uint64_t x) {
    return static_cast<std::size_t>(std::countr_zero(x));
  }

  // A lane of all ones or zeros per byte. A permute gives an entry for any
  // index, 0x80 and up too, which no entry equals.
  using mask = vec;
  SIMD_INLINE static vec lookup_low_bits(vec table, vec x) {
    return vec_perm(table, table, vec_and(x, vec_splats(static_cast<unsigned char>(15))));
  }
  SIMD_INLINE static mask equal(vec a, vec b) { return reinterpret_cast<vec>(vec_cmpeq(a, b)); }
  SIMD_INLINE static mask in_range(vec x, vec base, vec limit) {
    return reinterpret_cast<vec>(
        vec_cmpgt(reinterpret_cast<s8>(limit), reinterpret_cast<s8>(vec_sub(x, base))));
  }
  SIMD_INLINE static mask either(mask a, mask b) { return vec_or(a, b); }
  // Each byte keeps the bit of its place in its group of eight; the sum of
  // each four bytes then holds half a group's bits, the two halves of a
  // group OR into one byte, and packs gather the window's eight groups in
  // order, the first in the lowest byte.
  SIMD_INLINE static std::uint64_t bits(const mask* m) {
    const vec place = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    const auto group = [&](vec x) {
      const u64 halves = reinterpret_cast<u64>(vec_sum4s(vec_and(x, place), u32{}));
      return vec_or(halves, vec_sr(halves, vec_splats(32ULL)));
    };
    const u32 low = vec_pack(group(m[0]), group(m[1]));
    const u32 high = vec_pack(group(m[2]), group(m[3]));
    const vec all = vec_pack(vec_pack(low, high), u16{});
    return vec_extract(reinterpret_cast<u64>(all), 0);
  }

  SIMD_INLINE static vec words8(const char* const* at) {
    return reinterpret_cast<vec>(
        u64{bytes_at<std::uint64_t>(at[0]), bytes_at<std::uint64_t>(at[1])});
  }
  SIMD_INLINE static vec words4(const char* const* at) {
    return reinterpret_cast<vec>(u32{bytes_at<std::uint32_t>(at[0]), bytes_at<std::uint32_t>(at[1]),
                                     bytes_at<std::uint32_t>(at[2]),
                                     bytes_at<std::uint32_t>(at[3])});
  }
  SIMD_INLINE static vec words16(const char* const* at) { return load(at[0]); }
  SIMD_INLINE static vec half_words4(const char* const* at) {
    return reinterpret_cast<vec>(
        u32{bytes_at<std::uint32_t>(at[0]), bytes_at<std::uint32_t>(at[1]), 0, 0});
  }
  SIMD_INLINE static vec sub_bytes(vec a, vec b) { return vec_sub(a, b); }
  SIMD_INLINE static vec no_negative_bytes(vec x) {
    return reinterpret_cast<vec>(vec_max(reinterpret_cast<s8>(x), s8{}));
  }
  SIMD_INLINE static vec add_saturated(vec a, vec b) { return vec_adds(a, b); }
  SIMD_INLINE static vec but_not(vec a, vec b) { return vec_andc(a, b); }
  SIMD_INLINE static vec top_bit_bytes(vec a) {
    return reinterpret_cast<vec>(vec_cmplt(reinterpret_cast<s8>(a), s8{}));
  }
  template <int lane, int bytes>
  SIMD_INLINE static vec down(vec x) {
    if constexpr (lane == 8)
      return reinterpret_cast<vec>(vec_sr(reinterpret_cast<u64>(x), vec_splats(8ULL * bytes)));
    return reinterpret_cast<vec>(vec_sr(reinterpret_cast<u32>(x), vec_splats(8U * bytes)));
  }
  // The sums of each four bytes, then the two fours of each lane added.
  SIMD_INLINE static vec byte_sums(vec x) {
    const u64 fours = reinterpret_cast<u64>(vec_sum4s(x, u32{}));
    return as_bytes(
        vec_add(vec_and(fours, vec_splats(0xFFFFFFFFULL)), vec_sr(fours, vec_splats(32ULL))));
  }
  template <int lane>
  SIMD_INLINE static vec positive_lanes(vec x) {
    if constexpr (lane == 8)
      return reinterpret_cast<vec>(vec_cmpgt(reinterpret_cast<s64>(x), s64{}));
    return reinterpret_cast<vec>(vec_cmpgt(reinterpret_cast<s32>(x), s32{}));
  }
  // The even lanes times ten (a hundred) and the odd ones once, each
  // product a lane twice as wide.
  SIMD_INLINE static vec tens(vec x) {
    return reinterpret_cast<vec>(vec_add(vec_mule(x, vec_splats(static_cast<unsigned char>(10))),
                                         vec_mulo(x, vec_splats(static_cast<unsigned char>(1)))));
  }
  SIMD_INLINE static vec hundreds(vec x) {
    const u16 pairs = reinterpret_cast<u16>(x);
    return reinterpret_cast<vec>(
        vec_add(vec_mule(pairs, vec_splats(static_cast<unsigned short>(100))),
                vec_mulo(pairs, vec_splats(static_cast<unsigned short>(1)))));
  }
  SIMD_INLINE static vec ten_thousands(vec a, vec b) {
    const auto combine = [](vec x) {
      const u32 halves = reinterpret_cast<u32>(x);
      return vec_add(vec_mule(halves, vec_splats(10000U)), vec_mulo(halves, vec_splats(1U)));
    };
    return reinterpret_cast<vec>(vec_pack(combine(a), combine(b)));
  }
  SIMD_INLINE static vec pack_lanes(vec a, vec b) {
    return reinterpret_cast<vec>(vec_pack(reinterpret_cast<u64>(a), reinterpret_cast<u64>(b)));
  }
  SIMD_INLINE static vec evens(vec a, vec b) {
    return as_bytes(__builtin_shuffle(as32(a), as32(b), u32{0, 2, 4, 6}));
  }
  SIMD_INLINE static vec odds(vec a, vec b) {
    return as_bytes(__builtin_shuffle(as32(a), as32(b), u32{1, 3, 5, 7}));
  }
  SIMD_INLINE static vec greater32(vec a, vec b) {
    return as_bytes(vec_cmpgt(reinterpret_cast<s32>(a), reinterpret_cast<s32>(b)));
  }
  SIMD_INLINE static vec above32(vec a, vec b) { return as_bytes(vec_cmpgt(as32(a), as32(b))); }
  SIMD_INLINE static std::uint64_t lane_bits32(vec x) {
    const u32 top = vec_sr(as32(x), vec_splats(31U));
    return vec_extract(top, 0) | vec_extract(top, 1) << 1 | vec_extract(top, 2) << 2 |
           std::uint64_t{vec_extract(top, 3)} << 3;
  }
  SIMD_INLINE static void store_pairs(std::int32_t* to, vec v) { std::memcpy(to, &v, 8); }
  SIMD_INLINE static void store_low_half(std::int32_t* to, vec v) { std::memcpy(to, &v, 8); }
  SIMD_INLINE static vec negate_where(vec x, vec s) {
    const u32 s32 = reinterpret_cast<u32>(s);
    return reinterpret_cast<vec>(vec_sub(vec_xor(reinterpret_cast<u32>(x), s32), s32));
  }

  // ---- for the answers ----

  SIMD_INLINE static vec splat8(std::uint8_t x) { return vec_splats(x); }
  SIMD_INLINE static vec splat16(std::uint16_t x) {
    return reinterpret_cast<vec>(vec_splats(static_cast<unsigned short>(x)));
  }
  SIMD_INLINE static vec splat32(std::uint32_t x) {
    return reinterpret_cast<vec>(vec_splats(static_cast<unsigned int>(x)));
  }
  SIMD_INLINE static vec splat64(std::uint64_t x) {
    return reinterpret_cast<vec>(vec_splats(static_cast<unsigned long long>(x)));
  }
  SIMD_INLINE static vec load_words64(const void* p) { return load(p); }
  SIMD_INLINE static vec broadcast16(const void* p) { return load(p); }

  SIMD_INLINE static vec bit_and(vec a, vec b) { return vec_and(a, b); }
  SIMD_INLINE static vec bit_or(vec a, vec b) { return vec_or(a, b); }

  SIMD_INLINE static vec add64(vec a, vec b) { return as_bytes(vec_add(as64(a), as64(b))); }
  SIMD_INLINE static vec sub64(vec a, vec b) { return as_bytes(vec_sub(as64(a), as64(b))); }
  SIMD_INLINE static vec add32(vec a, vec b) { return as_bytes(vec_add(as32(a), as32(b))); }
  SIMD_INLINE static vec sub32(vec a, vec b) { return as_bytes(vec_sub(as32(a), as32(b))); }
  SIMD_INLINE static vec sub16(vec a, vec b) { return as_bytes(vec_sub(as16(a), as16(b))); }
  SIMD_INLINE static vec mul32(vec a, vec b) { return as_bytes(as32(a) * as32(b)); }
  SIMD_INLINE static vec mul16(vec a, vec b) { return as_bytes(as16(a) * as16(b)); }
  // The low 32 bits of each 64-bit lane are its even word, counted in
  // memory order.
  SIMD_INLINE static vec mul_low32(vec a, vec b) { return as_bytes(vec_mule(as32(a), as32(b))); }

  SIMD_INLINE static vec shr64_each(vec a, vec n) { return as_bytes(vec_sr(as64(a), as64(n))); }
  // POWER8 counts them.
  SIMD_INLINE static vec leading_zeros64(vec a) { return as_bytes(vec_cntlz(as64(a))); }

  SIMD_INLINE static vec greater64(vec a, vec b) {
    return as_bytes(vec_cmpgt(reinterpret_cast<s64>(a), reinterpret_cast<s64>(b)));
  }
  SIMD_INLINE static vec abs64(vec a) {
    const s64 x = reinterpret_cast<s64>(a);
    return as_bytes(vec_sel(x, vec_sub(s64{}, x), vec_cmplt(x, s64{})));
  }

  SIMD_INLINE static vec widen32(const std::int32_t* p) { return as_bytes(s64{p[0], p[1]}); }

  // The merges of the halves first (last) in memory.
  SIMD_INLINE static vec zip_low8(vec a, vec b) { return vec_mergeh(a, b); }
  SIMD_INLINE static vec zip_high8(vec a, vec b) { return vec_mergel(a, b); }
  SIMD_INLINE static vec lookup16(vec table, vec index) { return vec_perm(table, table, index); }

  // The bytes at `p` as they lie, a little-endian number.
  template <class Word>
  SIMD_INLINE static Word bytes_at(const char* p) {
    Word w = 0;
    std::memcpy(&w, p, sizeof w);
    return w;
  }
};

}  // namespace simd
