// SPDX-License-Identifier: MIT
#include "int_stream/scan_paths.h"

#include "int_stream/scan_kernels.h"
#include "int_stream/scan_portable.h"

namespace int_stream {

simd::path_choice<token_scanner> scan_paths_for(const simd::processor_report& report) {
  // The lambda maps a set's type to its kernel; scan_run_portable, tied to no set, goes in
  // separately.
  return simd::choose<token_scanner>([]<class Set>() -> token_scanner { return scan_kernel<Set>; },
                                     scan_run_portable, report);
}

const simd::path_choice<token_scanner>& scan_paths() {
  // Initialised on the first call, once even if threads race; the returned reference stays valid
  // afterwards.
  static const auto chosen = scan_paths_for(simd::this_processor());
  return chosen;
}

}  // namespace int_stream
