// The kernels of the subtree-sum answers: the portable paths, and each
// instruction set's instance of the generic packer (packer_kernel.h) and
// run writer (run_writer_kernel.h) in a file named for it, built only
// where SCAN_ISA asks for it. answer_packer.cc and answer_writer.cc list
// those a build has.
#pragma once

#include <cstddef>
#include <cstdint>

#include "subtree_sums/packed_answer.h"

namespace subtree_sums {

// The portable paths: an answer_packer and an answer_run_writer.
void pack_answers_portable(const std::int32_t* values, packed_answer* texts, std::size_t count);
char* write_answers_portable(char* out, const packed_answer* texts, std::size_t count);

// Eight values packed, eight answers written at a time: SIMD_AVX512_FEATURES.
void pack_answers_avx512(const std::int32_t* values, packed_answer* texts, std::size_t count);
char* write_answers_avx512(char* out, const packed_answer* texts, std::size_t count);

// Four at a time: SIMD_AVX2_FEATURES.
void pack_answers_avx2(const std::int32_t* values, packed_answer* texts, std::size_t count);
char* write_answers_avx2(char* out, const packed_answer* texts, std::size_t count);

// Two at a time: SIMD_SSE4_FEATURES (x86-64-v2).
void pack_answers_sse4(const std::int32_t* values, packed_answer* texts, std::size_t count);
char* write_answers_sse4(char* out, const packed_answer* texts, std::size_t count);

// Two at a time: NEON, on every aarch64 processor.
void pack_answers_neon(const std::int32_t* values, packed_answer* texts, std::size_t count);
char* write_answers_neon(char* out, const packed_answer* texts, std::size_t count);

}  // namespace subtree_sums
