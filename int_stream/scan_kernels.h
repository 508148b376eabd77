// SPDX-License-Identifier: MIT
// The scanner's vector kernels: one for each instruction set that the
// build has (simd/instruction_sets.h), built in that set's kernels file
// (vector_kernels/) from the one generic kernel (vector_scan.h);
// scan_paths.cc chooses among them. Each is a token_scanner
// (token_scanner.h) and runs only on a processor that runs its set.
#pragma once

#include <cstddef>
#include <cstdint>

namespace int_stream {

template <class Set>
std::size_t scan_kernel(const char*& position, const char* end, std::int32_t* values,
                        std::size_t max);

}  // namespace int_stream
