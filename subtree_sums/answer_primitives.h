// SPDX-License-Identifier: MIT
// The answers' primitives: what the answer packer (packer_kernel.h) and
// the answer run writer (run_writer_kernel.h) ask of an instruction set,
// beyond what every set has (simd/vector_primitives.h, whose byte order
// they present), and the optional one that the packer uses where a set has
// it.
#pragma once

#include <concepts>
#include <cstdint>

#include "simd/vector_primitives.h"

namespace subtree_sums {

// store_part<k>: the 128-bit part k (below width / 16) of `a`, stored at
// `to`, where a vector has more than one; the kernels store a vector of one
// part whole.
template <class P>
concept stores_parts = P::width == 16 || requires(void* to, typename P::vec a) {
  { P::template store_part<0>(to, a) } -> std::same_as<void>;
};

template <class P>
concept answer_primitives = simd::vector_primitives<P> && stores_parts<P> &&
    requires(const void* from, const std::int32_t* values, typename P::vec a, typename P::vec b) {
  // The 64-bit words at `from`, each lane's least significant byte
  // first, as a little-endian load has them.
  { P::load_words64(from) } -> simd::vector_of<P>;
  // The 16 bytes at `from` in every 128-bit part.
  { P::broadcast16(from) } -> simd::vector_of<P>;
  // All ones in each 64-bit lane where a > b, signed, else 0.
  { P::greater64(a, b) } -> simd::vector_of<P>;
  // |a| in each 64-bit lane (-2^63 stays itself).
  { P::abs64(a) } -> simd::vector_of<P>;
  // The width / 8 values at `values`, each sign-extended to a 64-bit
  // lane.
  { P::widen32(values) } -> simd::vector_of<P>;
  // Within each 128-bit part, the bytes of the low (high) halves of a
  // and b, interleaved, a's first.
  { P::zip_low8(a, b) } -> simd::vector_of<P>;
  { P::zip_high8(a, b) } -> simd::vector_of<P>;
  // Each byte of `b` (below 16) replaced by that byte of its 128-bit
  // part of `a`.
  { P::lookup16(a, b) } -> simd::vector_of<P>;
};

// Optional: the leading zero bits of each 64-bit lane of `a`, where one
// instruction counts them.
template <class P>
concept counts_leading_zeros = requires(typename P::vec a) {
  { P::leading_zeros64(a) } -> simd::vector_of<P>;
};

}  // namespace subtree_sums
