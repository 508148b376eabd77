// SPDX-License-Identifier: MIT
// Every job's generic kernel, written once over an instruction set's
// primitives, and SIMD_BUILD_EVERY_JOB, which builds them all for one set:
// what each set's kernels file includes inside its target region, after
// kernel_headers.h and its primitives (simd/<set>.h).
#pragma once

#include "int_stream/vector_scan.h"
#include "subtree_sums/packer_kernel.h"
#include "subtree_sums/run_writer_kernel.h"

// Builds the scanner's, the answer packer's and the answer run writer's
// kernels over the primitives `Set`, where every job's table finds them.
#define SIMD_BUILD_EVERY_JOB(Set)                                                              \
  template std::size_t int_stream::scan_kernel<Set>(const char*&, const char*, std::int32_t*,  \
                                                    std::size_t);                              \
  template void subtree_sums::pack_answer_run<Set>(const std::int32_t*,                        \
                                                   subtree_sums::packed_answer*, std::size_t); \
  template subtree_sums::answers_written subtree_sums::write_answer_run<Set>(                  \
      char*, std::span<const subtree_sums::packed_answer>, std::span<const std::int32_t>,      \
      const subtree_sums::answer_chars&)
