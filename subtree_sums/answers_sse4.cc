// SPDX-License-Identifier: MIT
// The SSE4 answer kernels: the generic packer and run writer built over
// simd/sse4.h, for SIMD_SSE4_FEATURES.
#include <immintrin.h>

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "int_stream/digits.h"
#include "simd/target_region.h"
#include "simd/targets.h"
#include "subtree_sums/answer_kernels.h"
#include "subtree_sums/packed_answer.h"
#include "subtree_sums/put_packed_answer.h"

// The kernel headers are included inside the target region so that the templates they define are
// built with the SSE4 features; the standard and shared headers come before it, so that their
// inline functions keep the baseline target.
SIMD_BEGIN_TARGET(SIMD_SSE4_FEATURES)
#include "simd/sse4.h"
#include "subtree_sums/packer_kernel.h"
#include "subtree_sums/run_writer_kernel.h"

template void subtree_sums::pack_answer_run<simd::sse4>(const std::int32_t*, packed_answer*,
                                                        std::size_t);
// Explicit instantiation emits the run writer's code here, so a caller built for the baseline can
// link to it without compiling the kernel itself.
template subtree_sums::answers_written subtree_sums::write_answer_run<simd::sse4>(
    char*, std::span<const packed_answer>, std::span<const std::int32_t>,
    std::span<const std::int32_t>);
SIMD_END_TARGET
