// SPDX-License-Identifier: MIT
// The kernels of the subtree-sum answers: the portable paths, the generic
// packer (packer_kernel.h) and run writer (run_writer_kernel.h), built
// for each instruction set over its primitives (simd/<set>.h) in a file
// named for it, and AVX-512's own run writer. Each set's file is built
// only where SCAN_ISA asks for it; answer_packer.cc and answer_writer.cc
// list the kernels a build has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "subtree_sums/answer_writer.h"
#include "subtree_sums/packed_answer.h"

namespace simd {
struct avx512;  // SIMD_AVX512_FEATURES: eight answers at a time
struct avx2;    // SIMD_AVX2_FEATURES: four
struct sse4;    // SIMD_SSE4_FEATURES (x86-64-v2): two
struct neon;    // every aarch64 processor: two
}  // namespace simd

namespace subtree_sums {

// The portable paths: an answer_packer and an answer_run_writer.
void pack_answers_portable(const std::int32_t* values, packed_answer* texts, std::size_t count);
answers_written write_answers_portable(char* out, std::span<const packed_answer> table,
                                       std::span<const std::int32_t> queries,
                                       std::span<const std::int32_t> next);

// An answer_packer and an answer_run_writer over the primitives of an
// instruction set, P::width / 8 answers at a time; answers_<set>.cc
// builds them for that set.
template <class Primitives>
void pack_answer_run(const std::int32_t* values, packed_answer* texts, std::size_t count);
template <class Primitives>
answers_written write_answer_run(char* out, std::span<const packed_answer> table,
                                 std::span<const std::int32_t> queries,
                                 std::span<const std::int32_t> next);

// AVX-512's own run writer, eight answers at a time: SIMD_AVX512_FEATURES.
answers_written write_answers_avx512(char* out, std::span<const packed_answer> table,
                                     std::span<const std::int32_t> queries,
                                     std::span<const std::int32_t> next);

}  // namespace subtree_sums
