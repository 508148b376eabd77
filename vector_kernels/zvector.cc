// SPDX-License-Identifier: MIT
// The kernels of the IBM Z vector facility (z13 on), 128 bits: every job's
// generic kernel built over its primitives, two answers or four tokens at
// a time, in a region of their own built for z13, above Debian's baseline.
#include "vector_kernels/kernel_headers.h"

#if SIMD_FOR_S390X
SIMD_BEGIN_TARGET(SIMD_ZVECTOR_TARGET)
#include "simd/zvector.h"
#include "vector_kernels/every_job.h"
SIMD_BUILD_EVERY_JOB(simd::zvector);
SIMD_END_TARGET
#endif
