// The scanner's NEON kernel: the window loop over NEON's primitives,
// each token's text loaded into a lane of its own (lane_conversion.h).
#include "int_stream/scan_kernels.h"

// The plain code first, as in the other kernels.
#include <arm_neon.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

#include "int_stream/byte_classes.h"
#include "int_stream/digits.h"
#include "int_stream/scan_windows.h"

// NEON is part of the aarch64 baseline: no target region.
#include "int_stream/lane_conversion.h"
#include "int_stream/scan_loop.h"
#include "simd/neon.h"

namespace int_stream {

std::size_t scan_neon(const char*& position, const char* end, std::int32_t* values,
                      std::size_t max) {
  return scan_windows<simd::neon, lane_conversion<simd::neon>>(position, end, values, max);
}

}  // namespace int_stream
