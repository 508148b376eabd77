// SPDX-License-Identifier: MIT
// What every instruction set's primitives (simd/<set>.h) have, whatever
// the job: a vector of bytes, its loads and stores, and the lane-wise
// arithmetic that both jobs' generic kernels are written with. Each job's
// concept refines this one with its own operations
// (int_stream/scan_primitives.h, subtree_sums/answer_primitives.h), and a
// set's kernels file checks the set against them where it builds its
// kernels (vector_kernels/every_job.h). Every primitive is static and
// always inline (SIMD_INLINE), so that a kernel compiles to one function
// with its vectors in registers.
//
// The primitives present the kernels with one order of bytes, whatever
// the processor's: a vector is its bytes in memory order, byte 0 the
// first, and a window's byte tests give bits with the first byte lowest.
// Where a kernel takes a lane of two, four or eight bytes as a number,
// the lane's first byte is its least significant one, as a little-endian
// load leaves it, and sixteen bytes are two such lanes of eight, the first
// eight first: the loads that fill such lanes from memory are the ones
// that make it so, and the steps that split and join lanes work on lanes
// so filled, numbering the lanes of a vector in memory order. A
// big-endian set's loads of such lanes reverse each lane's bytes; its byte
// loads and its loads and stores of whole numbers (load, store, widen32)
// are its own order's. So no kernel is written twice for a processor's
// byte order.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>

namespace simd {

// `T` is the vector type of the primitives `Set`.
template <class T, class Set>
concept vector_of = std::same_as<T, typename Set::vec>;

template <class Set>
concept vector_primitives = requires {
  // The vector, and its bytes: 16, 32 or 64, so that a 64-byte window
  // is whole vectors and a vector whole 128-bit parts.
  typename Set::vec;
  requires Set::width == 16 || Set::width == 32 || Set::width == 64;
}
&&requires(const void* from, void* to, typename Set::vec a, typename Set::vec b, int n,
           std::uint8_t x8, std::uint16_t x16, std::uint32_t x32, std::uint64_t x64) {
  // The `width` bytes at `from`, and `a` stored at `to`, neither
  // aligned.
  { Set::load(from) } -> vector_of<Set>;
  { Set::store(to, a) } -> std::same_as<void>;
  // A value in every lane of 8, 16, 32 or 64 bits.
  { Set::splat8(x8) } -> vector_of<Set>;
  { Set::splat16(x16) } -> vector_of<Set>;
  { Set::splat32(x32) } -> vector_of<Set>;
  { Set::splat64(x64) } -> vector_of<Set>;
  // a & b and a | b.
  { Set::bit_and(a, b) } -> vector_of<Set>;
  { Set::bit_or(a, b) } -> vector_of<Set>;
  // Lane-wise arithmetic on lanes of the width named, wrapping.
  { Set::add64(a, b) } -> vector_of<Set>;
  { Set::sub64(a, b) } -> vector_of<Set>;
  { Set::add32(a, b) } -> vector_of<Set>;
  { Set::sub32(a, b) } -> vector_of<Set>;
  { Set::sub16(a, b) } -> vector_of<Set>;
  { Set::mul32(a, b) } -> vector_of<Set>;
  { Set::mul16(a, b) } -> vector_of<Set>;
  // The 64-bit products of the low 32 bits of each 64-bit lane.
  { Set::mul_low32(a, b) } -> vector_of<Set>;
  // Every lane shifted by the same count `n`, below the lane's width,
  // zeros coming in.
  { Set::shl16(a, n) } -> vector_of<Set>;
  { Set::shr16(a, n) } -> vector_of<Set>;
  { Set::shl32(a, n) } -> vector_of<Set>;
  { Set::shr32(a, n) } -> vector_of<Set>;
  { Set::shl64(a, n) } -> vector_of<Set>;
  { Set::shr64(a, n) } -> vector_of<Set>;
  // Each 64-bit lane of `a` shifted right by the count in that lane of
  // `b`, below 64.
  { Set::shr64_each(a, b) } -> vector_of<Set>;
};

}  // namespace simd
