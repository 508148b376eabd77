// SPDX-License-Identifier: MIT
// Every job's generic kernel, written once over an instruction set's
// primitives, and SIMD_BUILD_EVERY_JOB, which checks a set's primitives
// (simd/<set>.h) against each job's concept (int_stream/scan_primitives.h,
// subtree_sums/answer_primitives.h) and builds the jobs' kernels over them:
// what each set's kernels file includes inside its target region, after
// kernel_headers.h and its primitives.
//
// Each set's file is compiled once for each library of kernels, the
// scanner's (SIMD_KERNELS_SCAN) and the subtree-sum answers'
// (SIMD_KERNELS_ANSWERS), and builds there only that library's jobs, so
// that a program links the kernels of its own jobs alone: column-pairs
// has no answer kernels. A set's own way with a job (a template
// specialization, as AVX-512's) stands in its file under the library's
// macro, so that neither compilation holds the other's code.
#pragma once

#include "int_stream/scan_primitives.h"
#include "int_stream/vector_scan.h"
#include "subtree_sums/answer_primitives.h"
#include "subtree_sums/packer_kernel.h"
#include "subtree_sums/run_writer_kernel.h"

#if defined(SIMD_KERNELS_SCAN) == defined(SIMD_KERNELS_ANSWERS)
#error "a kernels file is built for one library: the scanner's or the answers'"
#endif

#if defined(SIMD_KERNELS_SCAN)
// Builds the scanner's kernel over the primitives `Set`, where its table
// finds it.
#define SIMD_BUILD_EVERY_JOB(Set)                                                             \
  static_assert(int_stream::scan_primitives<Set>,                                             \
                #Set " lacks a primitive of the scan (int_stream/scan_primitives.h)");        \
  template std::size_t int_stream::scan_kernel<Set>(const char*&, const char*, std::int32_t*, \
                                                    std::size_t)
#else
// Builds the answer packer's and the answer run writer's kernels over the
// primitives `Set`, where their tables find them.
#define SIMD_BUILD_EVERY_JOB(Set)                                                              \
  static_assert(subtree_sums::answer_primitives<Set>,                                          \
                #Set " lacks a primitive of the answers (subtree_sums/answer_primitives.h)");  \
  template void subtree_sums::pack_answer_run<Set>(const std::int32_t*,                        \
                                                   subtree_sums::packed_answer*, std::size_t); \
  template subtree_sums::answers_written subtree_sums::write_answer_run<Set>(                  \
      char*, std::span<const subtree_sums::packed_answer>, std::span<const std::int32_t>,      \
      const subtree_sums::answer_chars&)
#endif
