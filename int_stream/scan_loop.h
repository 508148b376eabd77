// SPDX-License-Identifier: MIT
// The scan of a run, written once: the loop over 64-byte windows that every
// vector path runs, over an instruction set's primitives (simd/<set>.h)
// and a conversion of the tokens a window holds. Built inside the set's
// target region, one kernel per file (scan_kernels.h).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "int_stream/fallback_count.h"
#include "int_stream/scan_windows.h"
#include "int_stream/window_classes.h"
#include "simd/target_region.h"

namespace int_stream {

// The loop of a token_scanner (scan_paths.h). `Conversion`, made once from
// the scan's start, converts a window's tokens:
//   int operator()(const char* p, const window<Isa>& text,
//                  const byte_classes& m, const window_tokens& w,
//                  int from, std::size_t take, std::int32_t* values,
//                  std::size_t room)
// stores the values of the first `take` (0 to 64) tokens `w` found in the
// window at `p`, whose bytes below `from` belong to values already taken,
// into values[0, take), writing past `take` only below `room`; returns the
// end of the last one (0 where none), or -1 where it cannot take them all
// (a token too long for it), having stored nothing that counts.
template <class Isa, class Conversion>
SIMD_INLINE std::size_t scan_windows(const char*& position, const char* end, std::int32_t* values,
                                     std::size_t max) {
  // The position, the state and the count are locals whose addresses never
  // escape, so that they stay in registers: the next window's load waits on
  // the position.
  const char* p = position;
  const class_tests<Isa> classify;
  Conversion convert(position);
  std::size_t count = 0;
  window_state state;
  // A window steps on only when it lies wholly before `end`, so `p` stays
  // before it.
  while (p < end) {
    // The padding lets a whole window be loaded; the NUL at the end stops
    // the scan there.
    const window<Isa> text(p);
    const byte_classes m = classify(text);
    const window_tokens w = find_tokens(m, state);
    const auto found = static_cast<std::size_t>(std::popcount(w.ends));
    const std::size_t take = found < max - count ? found : max - count;
    const int last = convert(p, text, m, w, state.done, take, values + count, max - count);
    if (last < 0) {
      count_fallback_window();
      if (!take_window_copy(p, m, state, values, max, count)) break;
      continue;
    }
    count += take;
    if (!next_window(p, w, state, take, last, count == max)) break;
  }
  position = p;
  return count;
}

}  // namespace int_stream
