// SPDX-License-Identifier: MIT
// A count of the blocks in which a vector scan's conversion left a token
// that it should have taken (one too long for its lanes, or out of range),
// handing it to the scalar path. Ordinary text never goes there; the tests
// read the count to show that a vector path has not quietly stopped being
// one, since the scalar path gives the same values, only slower.
#pragma once

#include <atomic>
#include <cstdint>

namespace int_stream {

namespace detail {
inline std::atomic<std::uint64_t> fallback_blocks{0};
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

}  // namespace int_stream
