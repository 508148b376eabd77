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
};

}  // namespace simd
