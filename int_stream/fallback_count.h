// SPDX-License-Identifier: MIT
// Counts of where the reading of a token left the fast paths: the blocks in
// which a vector scan's conversion left a token that it should have taken
// (one too long for its lanes, or out of range), handing it to the scalar
// path, and the tokens that the reader then read byte by byte. Ordinary
// text never goes there; the tests read the counts to show that a path has
// not quietly stopped being fast, since the slower ways give the same
// values.
#pragma once

#include <atomic>
#include <cstdint>

namespace int_stream {

namespace detail {
inline std::atomic<std::uint64_t> fallback_blocks{0};
inline std::atomic<std::uint64_t> byte_by_byte_tokens{0};
}  // namespace detail

// Called by a scan on that path alone, which is rare enough that a count
// costs nothing that shows.
inline void count_fallback_block() {
  detail::fallback_blocks.fetch_add(1, std::memory_order_relaxed);
}

// The blocks so handed on since the program started.
inline std::uint64_t fallback_blocks() {
  return detail::fallback_blocks.load(std::memory_order_relaxed);
}

// Called by the reader for each value that it reads byte by byte (one that
// scan_simple_int does not take), never on the way of ordinary text.
inline void count_byte_by_byte_token() {
  detail::byte_by_byte_tokens.fetch_add(1, std::memory_order_relaxed);
}

// The values so read since the program started.
inline std::uint64_t byte_by_byte_tokens() {
  return detail::byte_by_byte_tokens.load(std::memory_order_relaxed);
}

}  // namespace int_stream
