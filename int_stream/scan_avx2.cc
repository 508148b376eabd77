// The scanner's AVX2 kernel: the window loop over AVX2's primitives,
// each token's text loaded into a lane of its own (lane_conversion.h).
#include "int_stream/scan_kernels.h"

// Everything the region below needs, included before it (target_region.h).
#include <immintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

#include "int_stream/byte_classes.h"
#include "int_stream/digits.h"
#include "int_stream/scan_windows.h"
#include "simd/target_region.h"
#include "simd/targets.h"

SIMD_BEGIN_TARGET(SIMD_AVX2_FEATURES)
#include "int_stream/lane_conversion.h"
#include "int_stream/scan_loop.h"
#include "simd/avx2.h"

namespace int_stream {

std::size_t scan_avx2(const char*& position, const char* end, std::int32_t* values,
                      std::size_t max) {
  return scan_windows<simd::avx2, lane_conversion<simd::avx2>>(position, end, values, max);
}

}  // namespace int_stream
SIMD_END_TARGET
