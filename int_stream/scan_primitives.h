// SPDX-License-Identifier: MIT
// The scanner's primitives: what the window loop (scan_loop.h) and the
// byte classes (window_classes.h) ask of every instruction set, and what
// the lane conversion (lane_conversion.h) asks more of the sets that
// convert with it; beside them, the optional ones that a kernel uses where
// a set has them. In the byte order that simd/vector_primitives.h states.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>

#include "simd/vector_primitives.h"

namespace int_stream {

// `T` is the byte tests' type of the primitives `Isa`.
template <class T, class Isa>
concept mask_of = std::same_as<T, typename Isa::mask>;

// The byte tests of a window, for every set's scan.
template <class Isa>
concept scan_primitives = simd::vector_primitives<Isa> && requires {
  // The result of a vector's byte tests: a lane of all ones or zeros per
  // byte, or a bit per byte.
  typename Isa::mask;
} && requires(typename Isa::vec x, typename Isa::vec y, typename Isa::vec table,
              typename Isa::vec base, typename Isa::vec limit, typename Isa::mask m,
              const typename Isa::mask* window) {
  // For each byte of `x` below 0x80, entry x & 15 of the sixteen that
  // `table` holds in each 128-bit part; for one of 0x80 or more, 0 or
  // that entry, which the scan's tables (entries below 0x80) make
  // unequal to it either way.
  { Isa::lookup_low_bits(table, x) } -> simd::vector_of<Isa>;
  // The bytes of `x` equal to those of `y`.
  { Isa::equal(x, y) } -> mask_of<Isa>;
  // The bytes of `x` from `first` to first + span as unsigned bytes,
  // given `base` of first + 128 and `limit` of span - 127 in every
  // byte: moved down by `base`, they lie from -128 to span - 128 as
  // signed bytes.
  { Isa::in_range(x, base, limit) } -> mask_of<Isa>;
  // The bytes of either test.
  { Isa::either(m, m) } -> mask_of<Isa>;
  // The tests of a window's 64 / width vectors as one bit per byte,
  // the window's first byte lowest.
  { Isa::bits(window) } -> std::same_as<std::uint64_t>;
};

// What the lane conversion asks more: loads of each token's bytes into a
// lane of its own, and the steps that make the lanes' digits values.
template <class Isa>
concept lane_primitives = scan_primitives<Isa> &&
    requires(typename Isa::vec x, typename Isa::vec a, typename Isa::vec b, std::uint64_t word,
             const char* const* at, std::int32_t* to) {
  // The place of the lowest set bit of `word`, 63 or 64 where none is.
  { Isa::lowest_bit(word) } -> std::same_as<std::size_t>;
  // Lanes filled from the pointers `at`, one lane for each, the first
  // lowest, each lane's bytes those at its pointer: of eight bytes from
  // width / 8 pointers; of four from width / 4; of sixteen (two lanes
  // of eight) from width / 16; and of four from width / 8 pointers into
  // the lower half, the upper half zeros.
  { Isa::words8(at) } -> simd::vector_of<Isa>;
  { Isa::words4(at) } -> simd::vector_of<Isa>;
  { Isa::words16(at) } -> simd::vector_of<Isa>;
  { Isa::half_words4(at) } -> simd::vector_of<Isa>;
  // a - b in each byte, wrapping.
  { Isa::sub_bytes(a, b) } -> simd::vector_of<Isa>;
  // Each byte of `x` that is negative as a signed byte made 0.
  { Isa::no_negative_bytes(x) } -> simd::vector_of<Isa>;
  // a + b in each byte, unsigned, at most 255.
  { Isa::add_saturated(a, b) } -> simd::vector_of<Isa>;
  // a & ~b (a | b and a & b are every set's bit_or and bit_and).
  { Isa::but_not(a, b) } -> simd::vector_of<Isa>;
  // All ones in each byte whose top bit is set, else 0.
  { Isa::top_bit_bytes(x) } -> simd::vector_of<Isa>;
  // down<lane, bytes>: `x` moved `bytes` bytes towards the first within
  // each lane of `lane` (4 or 8) bytes, zeros coming in.
  { Isa::template down<4, 1>(x) } -> simd::vector_of<Isa>;
  { Isa::template down<4, 2>(x) } -> simd::vector_of<Isa>;
  { Isa::template down<8, 1>(x) } -> simd::vector_of<Isa>;
  { Isa::template down<8, 2>(x) } -> simd::vector_of<Isa>;
  { Isa::template down<8, 4>(x) } -> simd::vector_of<Isa>;
  // The sum of the bytes of each 64-bit lane, in that lane.
  { Isa::byte_sums(x) } -> simd::vector_of<Isa>;
  // positive_lanes<lane>: all ones in each lane of `lane` (4 or 8) bytes
  // that is positive as a signed number, else 0.
  { Isa::template positive_lanes<4>(x) } -> simd::vector_of<Isa>;
  { Isa::template positive_lanes<8>(x) } -> simd::vector_of<Isa>;
  // Byte pairs (a, b) of digits (0 to 9), a first, as 16-bit
  // a * 10 + b; 16-bit pairs (a, b), each below 100, as 32-bit
  // a * 100 + b.
  { Isa::tens(x) } -> simd::vector_of<Isa>;
  { Isa::hundreds(x) } -> simd::vector_of<Isa>;
  // Within each 128-bit part, the 64-bit lanes of `a` and then those
  // of `b`, each narrowed to 32 bits: as its first 32-bit half times
  // 10^4 plus its second (each half below 2^16), or (pack_lanes),
  // each lane all ones or zeros, as a 32-bit lane of the same.
  { Isa::ten_thousands(a, b) } -> simd::vector_of<Isa>;
  { Isa::pack_lanes(a, b) } -> simd::vector_of<Isa>;
  // Within each 128-bit part, the even (odd) 32-bit lanes of `a`,
  // then those of `b`.
  { Isa::evens(a, b) } -> simd::vector_of<Isa>;
  { Isa::odds(a, b) } -> simd::vector_of<Isa>;
  // All ones in each 32-bit lane where a > b, as signed (greater32) or
  // unsigned (above32) numbers, else 0.
  { Isa::greater32(a, b) } -> simd::vector_of<Isa>;
  { Isa::above32(a, b) } -> simd::vector_of<Isa>;
  // The top bit of each 32-bit lane, the first lowest.
  { Isa::lane_bits32(x) } -> std::same_as<std::uint64_t>;
  // Stores at `to` the first two 32-bit values of each 128-bit part
  // of `x`, in order (those that words8 of width / 8 pointers leads
  // to); and the lower half of its 32-bit values.
  { Isa::store_pairs(to, x) } -> std::same_as<void>;
  { Isa::store_low_half(to, x) } -> std::same_as<void>;
  // In each 32-bit lane, x where `a` is 0 and -x where it is all ones.
  { Isa::negate_where(x, a) } -> simd::vector_of<Isa>;
};

// Optional: the place of the n-th (from 0) set bit of `word`, which has
// more than n, where one instruction finds it.
template <class Isa>
concept selects_bits = requires(std::uint64_t word, std::size_t n) {
  { Isa::nth_set_bit(word, n) } -> std::same_as<int>;
};

// Optional: `v` held in a register, its value hidden from the compiler,
// which would otherwise build a constant again inside a loop rather than
// keep it in one of the set's many vector registers.
template <class Isa>
concept holds_vectors = requires(typename Isa::vec& v) {
  { Isa::hold(v) } -> std::same_as<void>;
};

// Optional: stores the first n (below width / 4) 32-bit values of `v` at
// `to`, and nothing past them, by one masked store.
template <class Isa>
concept stores_first = requires(std::int32_t* to, typename Isa::vec v, std::size_t n) {
  { Isa::store_first(to, v, n) } -> std::same_as<void>;
};

}  // namespace int_stream
