// SPDX-License-Identifier: MIT
// The scanner's kernel for any instruction set, written once: the window
// loop (scan_loop.h) over the set's primitives (scan_primitives.h), with each
// token's text loaded into a vector lane of its own (lane_conversion.h).
// Built inside the set's target region by its kernels file
// (vector_kernels/every_job.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "int_stream/lane_conversion.h"
#include "int_stream/scan_kernels.h"
#include "int_stream/scan_loop.h"
#include "int_stream/scan_primitives.h"

namespace int_stream {

// How a set's kernel converts a window's tokens: a set with a better way
// than loading each into a lane of its own gives it, in its kernels file,
// as a specialization of this, before its kernels are built.
template <class Set>
struct scan_conversion {
  static_assert(lane_primitives<Set>,
                "a set without the lane conversion's primitives gives its own scan_conversion");
  using type = lane_conversion<Set>;
};

template <class Set>
std::size_t scan_kernel(const char*& position, const char* end, std::int32_t* values,
                        std::size_t max) {
  return scan_windows<Set, typename scan_conversion<Set>::type>(position, end, values, max);
}

}  // namespace int_stream
