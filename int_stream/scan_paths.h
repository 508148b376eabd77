// SPDX-License-Identifier: MIT
// The ways of scanning a run of values from the reader's block, one per
// instruction set, and the choice among them.
#pragma once

#include "int_stream/token_scanner.h"
#include "simd/code_paths.h"

namespace int_stream {

using scan_path = simd::code_path<token_scanner>;

// The scanners built in that this processor can run, chosen once; best()
// is the fastest.
const simd::path_choice<token_scanner>& scan_paths();

// The scanners built in that the processor of `report` would run.
simd::path_choice<token_scanner> scan_paths_for(const simd::processor_report& report);

}  // namespace int_stream
