// SPDX-License-Identifier: MIT
// The kernels of NEON, 128 bits: every job's generic kernel built over its
// primitives, two answers or four tokens at a time. NEON is part of the
// aarch64 baseline, so they need no target region.
#include "vector_kernels/kernel_headers.h"

#if SIMD_FOR_AARCH64
#include <arm_neon.h>

#include "simd/neon.h"
#include "vector_kernels/every_job.h"
SIMD_BUILD_EVERY_JOB(simd::neon);
#endif
