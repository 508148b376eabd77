// The vector kernels of the subtree-sum answers, each instruction set's in
// a file named for it and built only where SCAN_ISA asks for it; the
// portable paths beside them always are. answer_packer.cc and
// answer_writer.cc list those a build has.
#pragma once

#include <cstddef>
#include <cstdint>

#include "subtree_sums/packed_answer.h"

namespace subtree_sums {

// The portable paths: an answer_packer and an answer_run_writer.
void pack_answers_portable(const std::int32_t* values, packed_answer* texts, std::size_t count);
char* write_answers_portable(char* out, const packed_answer* texts, std::size_t count);

// Four values packed at a time: SIMD_AVX2_FEATURES.
void pack_answers_avx2(const std::int32_t* values, packed_answer* texts, std::size_t count);
// Four answers written at a time: SIMD_AVX2_FEATURES.
char* write_answers_avx2(char* out, const packed_answer* texts, std::size_t count);

// Eight values packed at a time: SIMD_AVX512_FEATURES.
void pack_answers_avx512(const std::int32_t* values, packed_answer* texts, std::size_t count);
// Eight answers written at a time: SIMD_AVX512_FEATURES.
char* write_answers_avx512(char* out, const packed_answer* texts, std::size_t count);

}  // namespace subtree_sums
