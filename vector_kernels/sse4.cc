// SPDX-License-Identifier: MIT
// The kernels of x86-64-v2 (SSE4.2), 128 bits: every job's generic kernel
// built over its primitives, two answers or four tokens at a time.
#include "vector_kernels/kernel_headers.h"

#if SIMD_FOR_X86_64
#include <immintrin.h>

SIMD_BEGIN_TARGET(SIMD_SSE4_TARGET)
#include "simd/sse4.h"
#include "vector_kernels/every_job.h"
SIMD_BUILD_EVERY_JOB(simd::sse4);
SIMD_END_TARGET
#endif
