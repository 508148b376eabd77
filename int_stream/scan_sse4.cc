// SPDX-License-Identifier: MIT
// The scanner's x86-64-v2 (SSE4) kernel (scan_kernels.h): the window loop built
// over its primitives, each token's text loaded into a lane of its own.
#include "int_stream/scan_kernel.h"

SIMD_BEGIN_TARGET(SIMD_SSE4_FEATURES)
#include "int_stream/lane_conversion.h"
#include "simd/sse4.h"
SCAN_KERNEL(scan_sse4, simd::sse4, lane_conversion<simd::sse4>)
SIMD_END_TARGET
