// SPDX-License-Identifier: MIT
// Counts of where the reading of a token left the fast paths: the windows in
// which a vector scan's conversion left a token that it should have taken
// (one too long for its lanes, or out of range), handing it to the scalar
// path, the tokens that the reader then read byte by byte, and the scans
// that went on in a later tier of their conversion (scan_loop.h). Ordinary
// text never goes there, nor past the tier that its tokens need; the tests
// read the counts to show that a path has not quietly stopped being fast,
// since the slower ways give the same values.
#pragma once

#include <atomic>
#include <cstdint>

namespace int_stream {

namespace detail {
inline std::atomic<std::uint64_t> fallback_windows{0};
inline std::atomic<std::uint64_t> byte_by_byte_tokens{0};
}  // namespace detail

// The tiers whose turns are counted, from 0.
inline constexpr int counted_tiers = 4;

namespace detail {
inline std::atomic<std::uint64_t> tier_turns[counted_tiers]{};
}  // namespace detail

// Called by a scan on that path alone, which is rare enough that a count
// costs nothing that shows.
inline void count_fallback_window() {
  detail::fallback_windows.fetch_add(1, std::memory_order_relaxed);
}

// The windows so handed on since the program started.
inline std::uint64_t fallback_windows() {
  return detail::fallback_windows.load(std::memory_order_relaxed);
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

// Called by a vector scan as it goes on in its conversion's tier `tier`
// (from 1, and below counted_tiers), at most once a tier a scan.
inline void count_tier_turn(int tier) {
  detail::tier_turns[tier].fetch_add(1, std::memory_order_relaxed);
}

// The scans that so went on in tier `tier` since the program started.
inline std::uint64_t tier_turns(int tier) {
  return detail::tier_turns[tier].load(std::memory_order_relaxed);
}

}  // namespace int_stream
