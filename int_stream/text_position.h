// SPDX-License-Identifier: MIT
// Where a byte of the input lies, as a line and a column: what a message
// about a value says of where it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace int_stream {

// The line feeds among the bytes passed so far, and where the line after
// the last of them starts: what the bytes before a position contribute to
// its line and column.
struct line_tally {
  std::uint64_t line_feeds = 0;
  std::uint64_t line_start = 0;  // the offset just after the last line feed
};

// Adds to `t` the `size` bytes at `bytes`, the first of which lies at
// offset `offset` of the input.
void tally_lines(line_tally& t, const char* bytes, std::size_t size, std::uint64_t offset);

// "NAME:LINE:COLUMN: " for the byte at `offset`, given the tally of every
// byte before it: lines counted from 1 by line feeds, columns the byte's
// from 1 on its line.
std::string location_text(const char* name, const line_tally& before, std::uint64_t offset);

}  // namespace int_stream
