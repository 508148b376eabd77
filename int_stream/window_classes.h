// SPDX-License-Identifier: MIT
// A 64-byte window of the reader's text in vectors, and the classes of its
// bytes (byte_classes.h) as bit masks: written once over an instruction
// set's primitives (scan_primitives.h), built inside that set's target
// region.
#pragma once

#include <cstddef>
#include <cstdint>

#include "int_stream/scan_constants.h"
#include "int_stream/scan_primitives.h"
#include "int_stream/window_tokens.h"
#include "simd/byte_table.h"
#include "simd/target_region.h"

namespace int_stream {

// 64 bytes from `p` on, in 64 / Isa::width vectors.
template <scan_primitives Isa>
struct window {
  static constexpr std::size_t vectors = 64 / Isa::width;
  typename Isa::vec vector[vectors];

  SIMD_INLINE explicit window(const char* p) {
    for (std::size_t k = 0; k < vectors; ++k) vector[k] = Isa::load(p + k * Isa::width);
  }
};

// A constant vector, one of scan_constants.h's tables.
template <scan_primitives Isa>
SIMD_INLINE typename Isa::vec constant(const simd::byte_table& t) {
  return Isa::load(t.bytes);
}

// The tests of every class: whitespace and the signs by a table lookup
// each (by_low_bits), digits by their range.
template <scan_primitives Isa>
struct class_tests {
  using vec = typename Isa::vec;
  using mask = typename Isa::mask;

  // The tables, loaded once for the scan. Where the set can hold a
  // vector in a register (AVX-512, with 32 of them), they stay there:
  // otherwise the compiler loads each again for every window, through an
  // address that it keeps in a register of its own.
  vec spaces = constant<Isa>(space_lookup);
  vec signs = constant<Isa>(sign_lookup);
  vec digit_low = constant<Isa>(digit_base);
  vec digit_high = constant<Isa>(digit_limit);

  SIMD_INLINE class_tests() {
    if constexpr (holds_vectors<Isa>) {
      Isa::hold(spaces);
      Isa::hold(signs);
      Isa::hold(digit_low);
      Isa::hold(digit_high);
    }
  }

  SIMD_INLINE mask spaces_of(vec x) const { return Isa::equal(Isa::lookup_low_bits(spaces, x), x); }
  // Whitespace and digits, the sign bits left 0: what most windows hold.
  SIMD_INLINE window_masks spaces_and_digits(const window<Isa>& w) const {
    mask s[window<Isa>::vectors];
    mask d[window<Isa>::vectors];
    for (std::size_t k = 0; k < window<Isa>::vectors; ++k) {
      s[k] = spaces_of(w.vector[k]);
      d[k] = Isa::in_range(w.vector[k], digit_low, digit_high);
    }
    return {Isa::bits(s), Isa::bits(d), 0};
  }
  SIMD_INLINE std::uint64_t signs_of(const window<Isa>& w) const {
    mask g[window<Isa>::vectors];
    for (std::size_t k = 0; k < window<Isa>::vectors; ++k)
      g[k] = Isa::equal(Isa::lookup_low_bits(signs, w.vector[k]), w.vector[k]);
    return Isa::bits(g);
  }
};

}  // namespace int_stream
