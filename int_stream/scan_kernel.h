// SPDX-License-Identifier: MIT
// What the file of a scanner kernel (scan_kernels.h) includes before its
// target region (simd/target_region.h): every header that the window loop,
// the conversions and the primitives use, so that none is first included
// inside the region; and SCAN_KERNEL, which defines a kernel inside it.
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>
#endif

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "int_stream/byte_classes.h"
#include "int_stream/digits.h"
#include "int_stream/fallback_count.h"
#include "int_stream/scan_constants.h"
#include "int_stream/scan_kernels.h"
#include "int_stream/scan_windows.h"
#include "simd/byte_table.h"
#include "simd/target_region.h"
#include "simd/targets.h"

// Defines the kernel `name` of scan_kernels.h as scan_windows (scan_loop.h)
// over the primitives `isa` with the conversion `conversion`.
#define SCAN_KERNEL(name, isa, conversion)                                                   \
  std::size_t int_stream::name(const char*& position, const char* end, std::int32_t* values, \
                               std::size_t max) {                                            \
    return scan_windows<isa, conversion>(position, end, values, max);                        \
  }
