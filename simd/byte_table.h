// SPDX-License-Identifier: MIT
// Constant vectors of 64 bytes for the AVX-512 paths' byte permutes.
#pragma once

#include <cstdint>

namespace simd {

// 64 bytes, aligned for one vector load, byte k holding value(k).
struct byte_table {
  alignas(64) std::int8_t bytes[64];
  template <class Value>
  explicit constexpr byte_table(Value value) : bytes() {
    for (int k = 0; k < 64; ++k) bytes[k] = static_cast<std::int8_t>(value(k));
  }
};

}  // namespace simd
