// A 64-byte block of the reader's text in vectors, and the classes of its
// bytes (byte_classes.h) as bit masks: written once over an instruction
// set's primitives (simd/<set>.h), built inside that set's target region.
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
};

// The tests of every class, made once before a scan's loop: whitespace and
// the signs by a table lookup each (by_low_bits), digits by their range.
template <class Isa>
struct class_tests {
  using mask = typename Isa::mask;
  static constexpr low_bits_table spaces = whitespace_by_low_bits();
  static constexpr low_bits_table signs = signs_by_low_bits();
  typename Isa::vec space = Isa::repeat16(spaces.entry);
  typename Isa::vec sign = Isa::repeat16(signs.entry);
  typename Isa::vec digit_base = Isa::range_base(digit_range.first);
  typename Isa::vec digit_limit =
      Isa::range_limit(static_cast<unsigned char>(digit_range.last - digit_range.first));

  SIMD_INLINE class_tests() {
    Isa::hold(space);
    Isa::hold(sign);
    Isa::hold(digit_base);
    Isa::hold(digit_limit);
  }

  // Whitespace and digits, the sign bits left 0: what most blocks hold.
  SIMD_INLINE byte_classes spaces_and_digits(const window<Isa>& w) const {
    mask s[window<Isa>::parts];
    mask d[window<Isa>::parts];
    for (std::size_t k = 0; k < window<Isa>::parts; ++k) {
      s[k] = Isa::equal(Isa::lookup_low_bits(space, w.part[k]), w.part[k]);
      d[k] = Isa::in_range(w.part[k], digit_base, digit_limit);
    }
    return {Isa::bits(s), Isa::bits(d), 0};
  }
  SIMD_INLINE std::uint64_t signs_of(const window<Isa>& w) const {
    mask g[window<Isa>::parts];
    for (std::size_t k = 0; k < window<Isa>::parts; ++k)
      g[k] = Isa::equal(Isa::lookup_low_bits(sign, w.part[k]), w.part[k]);
    return Isa::bits(g);
  }
};

}  // namespace int_stream
