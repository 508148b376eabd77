// SPDX-License-Identifier: MIT
// The scanner's AVX2 kernel (scan_kernels.h): the window loop built
// over its primitives, each token's text loaded into a lane of its own.
#include "int_stream/scan_kernel.h"

SIMD_BEGIN_TARGET(SIMD_AVX2_FEATURES)
#include "int_stream/lane_conversion.h"
#include "simd/avx2.h"
SCAN_KERNEL(scan_avx2, simd::avx2, lane_conversion<simd::avx2>)
SIMD_END_TARGET
