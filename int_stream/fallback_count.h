// SPDX-License-Identifier: MIT
// A count of the windows that the vector scans could not convert
// themselves and read with their scalar fallback (take_window). Ordinary
// text never goes there; the tests read the count to show that a vector
// path has not quietly stopped being one, since the fallback gives the same
// values, only slower.
#pragma once

#include <atomic>
#include <cstdint>

namespace int_stream {

namespace detail {
inline std::atomic<std::uint64_t> fallback_windows{0};
}  // namespace detail

// Called by a scan on the fallback path alone, which is rare enough that a
// count costs nothing that shows.
inline void count_fallback_window() {
  detail::fallback_windows.fetch_add(1, std::memory_order_relaxed);
}

// The windows read by the fallback since the program started.
inline std::uint64_t fallback_windows() {
  return detail::fallback_windows.load(std::memory_order_relaxed);
}

}  // namespace int_stream
