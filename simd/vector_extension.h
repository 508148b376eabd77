// SPDX-License-Identifier: MIT
// What the compiler's vector types give the primitives of a set written
// with them, which derive from it: the set's vector types, its byte
// vector's lanes seen as other widths (the same bytes, and no
// instruction), and the shifts of every lane by one count, which the
// compiler makes an immediate shift where the count is a constant.
// Included where the set's primitives are, inside its target region where
// it has one.
#pragma once

#include "simd/target_region.h"

namespace simd {

template <class Bytes, class Lanes16, class Lanes32, class Lanes64>
struct vector_extension {
  using vec = Bytes;
  using u16 = Lanes16;
  using u32 = Lanes32;
  using u64 = Lanes64;

  template <class Lanes>
  SIMD_INLINE static vec as_bytes(Lanes a) {
    return reinterpret_cast<vec>(a);
  }
  SIMD_INLINE static u64 as64(vec a) { return reinterpret_cast<u64>(a); }
  SIMD_INLINE static u32 as32(vec a) { return reinterpret_cast<u32>(a); }
  SIMD_INLINE static u16 as16(vec a) { return reinterpret_cast<u16>(a); }

  SIMD_INLINE static vec shl16(vec a, int n) { return as_bytes(as16(a) << n); }
  SIMD_INLINE static vec shr16(vec a, int n) { return as_bytes(as16(a) >> n); }
  SIMD_INLINE static vec shl32(vec a, int n) { return as_bytes(as32(a) << n); }
  SIMD_INLINE static vec shr32(vec a, int n) { return as_bytes(as32(a) >> n); }
  SIMD_INLINE static vec shl64(vec a, int n) { return as_bytes(as64(a) << n); }
  SIMD_INLINE static vec shr64(vec a, int n) { return as_bytes(as64(a) >> n); }
};

}  // namespace simd
