// SPDX-License-Identifier: MIT
// The kernels of POWER VSX (POWER8 on, little-endian), 128 bits: every
// job's generic kernel built over its primitives, two answers or four
// tokens at a time. POWER8 is the ppc64le baseline, so they need no target
// region.
#include "vector_kernels/kernel_headers.h"

#if SIMD_FOR_PPC64LE
#include <altivec.h>

#include "simd/vsx.h"
#include "vector_kernels/every_job.h"
SIMD_BUILD_EVERY_JOB(simd::vsx);
// The optional primitives that it has: a kernel passes over one whose
// form has drifted from its concept's without a word.
static_assert(subtree_sums::counts_leading_zeros<simd::vsx>);
#endif
