// SPDX-License-Identifier: MIT
// The kernels of AVX2, 256 bits: every job's generic kernel built over its
// primitives, four answers or eight tokens at a time.
#include "vector_kernels/kernel_headers.h"

#if SIMD_FOR_X86_64
#include <immintrin.h>

SIMD_BEGIN_TARGET(SIMD_AVX2_TARGET)
#include "simd/avx2.h"
#include "vector_kernels/every_job.h"
SIMD_BUILD_EVERY_JOB(simd::avx2);
// The optional primitives that it has: a kernel passes over one whose
// form has drifted from its concept's without a word.
static_assert(int_stream::selects_bits<simd::avx2> && int_stream::stores_first<simd::avx2>);
SIMD_END_TARGET
#endif
