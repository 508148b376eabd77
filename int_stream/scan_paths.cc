// SPDX-License-Identifier: MIT
#include "int_stream/scan_paths.h"

#include "int_stream/scan_kernels.h"
#include "int_stream/scan_portable.h"

namespace int_stream {

simd::path_choice<token_scanner> scan_paths_for(const simd::processor_report& report) {
  return simd::choose<token_scanner>(
      {SIMD_AVX512_PATH(scan_avx512), SIMD_AVX2_PATH(scan_avx2), SIMD_SSE4_PATH(scan_sse4),
       SIMD_NEON_PATH(scan_neon), SIMD_PORTABLE_PATH(scan_run_portable)},
      report);
}

const simd::path_choice<token_scanner>& scan_paths() {
  static const auto chosen = scan_paths_for(simd::this_processor());
  return chosen;
}

}  // namespace int_stream
