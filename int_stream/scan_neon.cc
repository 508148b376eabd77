// SPDX-License-Identifier: MIT
// The scanner's NEON kernel (scan_kernels.h): the window loop built over
// NEON's primitives, each token's text loaded into a lane of its own.
// NEON is part of the aarch64 baseline, so it needs no target region.
#include "int_stream/scan_kernel.h"

#include "int_stream/lane_conversion.h"
#include "simd/neon.h"

SCAN_KERNEL(scan_neon, simd::neon, lane_conversion<simd::neon>)
