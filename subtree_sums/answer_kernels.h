// SPDX-License-Identifier: MIT
// The kernels of the subtree-sum answers: the portable paths, and the
// generic packer (packer_kernel.h) and run writer (run_writer_kernel.h),
// built for each instruction set that the build has
// (simd/instruction_sets.h) over its primitives (simd/<set>.h) in the set's
// kernels file (vector_kernels/); answer_packer.cc and answer_writer.cc
// choose among them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "subtree_sums/answer_writer.h"
#include "subtree_sums/packed_answer.h"

namespace subtree_sums {

// The portable paths: an answer_packer and an answer_run_writer.
void pack_answers_portable(const std::int32_t* values, packed_answer* texts, std::size_t count);
answers_written write_answers_portable(char* out, std::span<const packed_answer> table,
                                       std::span<const std::int32_t> queries,
                                       const answer_chars& chars);

// An answer_packer and an answer_run_writer over the primitives of an
// instruction set, P::width / 8 answers at a time.
template <class Primitives>
void pack_answer_run(const std::int32_t* values, packed_answer* texts, std::size_t count);
template <class Primitives>
answers_written write_answer_run(char* out, std::span<const packed_answer> table,
                                 std::span<const std::int32_t> queries, const answer_chars& chars);

}  // namespace subtree_sums
