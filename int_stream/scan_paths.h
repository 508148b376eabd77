// The ways of scanning a run of values from the reader's block, one per
// instruction set, and the choice among them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "simd/code_paths.h"

namespace int_stream {

// Reads, as read_int would, up to `max` (at least 1) values of plain tokens
// from `p` on, in a block that ends at `end`, a NUL, with 64 bytes of
// padding after it whose contents do not matter; returns how many, with `p`
// just after the last one. Stops early, with `p` past whitespace only, at
// anything it does not take whole (see take_window), so that the scalar
// path can go on from there. May write anything to values[n, max) past the
// n values it returns. Never reads past the padding, nor before `p`.
using token_scanner = std::size_t (*)(const char*& p, const char* end, std::int32_t* values,
                                      std::size_t max);

using scan_path = simd::code_path<token_scanner>;

// The scanners built in that this processor can run, chosen once; best()
// is the fastest.
const simd::path_choice<token_scanner>& scan_paths();

}  // namespace int_stream
