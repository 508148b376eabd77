// SPDX-License-Identifier: MIT
// The shape of a scan of a run of values from the reader's block: what the
// reader calls, and what every instruction set's scanner is.
#pragma once

#include <cstddef>
#include <cstdint>

namespace int_stream {

// Reads, as read_int would, up to `max` (at least 1) values of plain tokens
// from `p` on, in a block that ends at `end`, a NUL, with 64 bytes of
// padding after it whose contents do not matter; returns how many, with `p`
// just after the last one. Stops early, with `p` past whitespace only, at
// anything it does not take whole (see window_tokens.h), so that the scalar
// path can go on from there. May write anything to values[n, max) past the
// n values it returns. Never reads past the padding. Reads the 16 bytes
// before `p` too, which must be readable (the reader's lead before its
// block, or text already read) and must not run on a token that starts at
// `p` without a sign: their last is not a digit or a sign where one does.
using token_scanner = std::size_t (*)(const char*& p, const char* end, std::int32_t* values,
                                      std::size_t max);

}  // namespace int_stream
