// SPDX-License-Identifier: MIT
// The NEON answer kernels: the generic packer and run writer built over
// simd/neon.h, for the aarch64 baseline, which always has NEON.
#include "simd/neon.h"
#include "subtree_sums/answer_kernels.h"
#include "subtree_sums/packer_kernel.h"
#include "subtree_sums/run_writer_kernel.h"

template void subtree_sums::pack_answer_run<simd::neon>(const std::int32_t*, packed_answer*,
                                                        std::size_t);
template subtree_sums::answers_written subtree_sums::write_answer_run<simd::neon>(
    char*, std::span<const packed_answer>, std::span<const std::int32_t>,
    std::span<const std::int32_t>);
