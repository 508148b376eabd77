// SPDX-License-Identifier: MIT
// The vector kernels of the scanner, each in a file named for its
// instruction set and built only where SCAN_ISA asks for it; scan_paths.cc
// lists those a build has. Each is a token_scanner (scan_paths.h) and runs
// only on a processor with its features (simd/targets.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace int_stream {

// The window's tokens converted eight at a time with AVX-512 byte permutes
// and compression: SIMD_AVX512_FEATURES.
std::size_t scan_avx512(const char*& position, const char* end, std::int32_t* values,
                        std::size_t max);

// Eight at a time with AVX2, each token's bytes loaded into a lane of its
// own: SIMD_AVX2_FEATURES.
std::size_t scan_avx2(const char*& position, const char* end, std::int32_t* values,
                      std::size_t max);

// Four at a time with x86-64-v2's 128-bit vectors, as scan_avx2 does:
// SIMD_SSE4_FEATURES.
std::size_t scan_sse4(const char*& position, const char* end, std::int32_t* values,
                      std::size_t max);

// Four at a time with NEON, as scan_sse4 does: aarch64 alone, where every
// processor has it.
std::size_t scan_neon(const char*& position, const char* end, std::int32_t* values,
                      std::size_t max);

}  // namespace int_stream
