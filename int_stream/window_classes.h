// SPDX-License-Identifier: MIT
// A 64-byte window of the reader's block in vectors, and the classes of
// its bytes (byte_classes.h) as bit masks: written once over an
// instruction set's primitives (simd/<set>.h), built inside that set's
// target region.
#pragma once

#include <cstddef>
#include <cstdint>

#include "int_stream/byte_classes.h"
#include "int_stream/scan_windows.h"
#include "simd/target_region.h"

namespace int_stream {

// 64 bytes from `p` on, in 64 / Isa::width vectors.
template <class Isa>
struct window {
  static constexpr std::size_t parts = 64 / Isa::width;
  typename Isa::vec part[parts];

  SIMD_INLINE explicit window(const char* p) {
    for (std::size_t k = 0; k < parts; ++k) part[k] = Isa::load(p + k * Isa::width);
  }
  SIMD_INLINE void store(char* to) const {
    for (std::size_t k = 0; k < parts; ++k) Isa::store(to + k * Isa::width, part[k]);
  }
};

// A byte range's test as vectors: its first byte, and how many follow it
// (unused where none do).
template <class Isa>
struct range_test {
  typename Isa::vec first;
  typename Isa::vec span;

  SIMD_INLINE explicit range_test(byte_range r)
      : first(Isa::splat(r.first)), span(Isa::splat(static_cast<unsigned char>(r.last - r.first))) {
    Isa::hold(first);
    if (r.first != r.last) Isa::hold(span);
  }
  template <byte_range r>
  SIMD_INLINE typename Isa::mask holds(typename Isa::vec x) const {
    if constexpr (r.first == r.last) return Isa::equal(x, first);
    return Isa::in_range(x, first, span);
  }
};

// The tests of every class, made once before a scan's loop: whitespace by
// a table lookup (whitespace_by_low_bits), digits by their range, and the
// minus sign.
template <class Isa>
struct class_tests {
  using mask = typename Isa::mask;
  static constexpr low_bits_table spaces = whitespace_by_low_bits();
  static constexpr byte_range minus_range{minus_sign, minus_sign};
  typename Isa::vec space = Isa::repeat16(spaces.entry);
  range_test<Isa> digit{digit_range};
  range_test<Isa> minus{minus_range};

  SIMD_INLINE class_tests() { Isa::hold(space); }

  SIMD_INLINE byte_classes operator()(const window<Isa>& w) const {
    mask s[window<Isa>::parts];
    mask d[window<Isa>::parts];
    mask m[window<Isa>::parts];
    for (std::size_t k = 0; k < window<Isa>::parts; ++k) {
      s[k] = Isa::equal(Isa::lookup_low_bits(space, w.part[k]), w.part[k]);
      d[k] = digit.template holds<digit_range>(w.part[k]);
      m[k] = minus.template holds<minus_range>(w.part[k]);
    }
    return {Isa::bits(s), Isa::bits(d), Isa::bits(m)};
  }
};

}  // namespace int_stream
