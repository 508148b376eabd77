// SPDX-License-Identifier: MIT
// The scan of a run, written once: the loop over 64-byte windows that every
// vector path runs, over an instruction set's primitives (scan_primitives.h)
// and a conversion of the tokens a window holds. Built inside the set's
// target region, one kernel per file (scan_kernels.h).
#pragma once

#include <bit>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>

#include "int_stream/byte_classes.h"
#include "int_stream/fallback_count.h"
#include "int_stream/scan_primitives.h"
#include "int_stream/window_classes.h"
#include "int_stream/window_tokens.h"
#include "simd/target_region.h"

namespace int_stream {

// The place of the n-th (from 0) set bit of `x`, which has more than n:
// by one instruction where the set has it.
template <scan_primitives Isa>
SIMD_INLINE int select_bit(std::uint64_t x, std::size_t n) {
  if constexpr (selects_bits<Isa>) return Isa::nth_set_bit(x, n);
  return nth_set_bit(x, n);
}

// Where a scan that started at `start` stops in the window at `p`, having
// taken the first `taken` tokens of `ends` there: just after the last of
// them, on its terminator, else before_open_token (window_tokens.h).
template <scan_primitives Isa>
SIMD_INLINE const char* stop_in_window(const char* p, const char* start, std::uint64_t ends,
                                       std::size_t taken) {
  if (taken == 0) return before_open_token(p, start);
  // Commonly all of them, the last the highest.
  if (taken == static_cast<std::size_t>(std::popcount(ends)))
    return p + 63 - std::countl_zero(ends);
  return p + select_bit<Isa>(ends, taken - 1);
}

// A Conversion that has tiers (scan_windows) says how many.
template <class Conversion>
concept tiered_conversion = requires {
  { Conversion::tiers } -> std::convertible_to<int>;
};

// The tiers of a Conversion: one, its operator(), unless it says more.
template <class Conversion>
constexpr int tiers_of() {
  if constexpr (tiered_conversion<Conversion>) return Conversion::tiers;
  return 1;
}

// The conversion of a window by a Conversion's tier `tier`.
template <int tier, class Conversion, class... Args>
SIMD_INLINE std::size_t convert_window(Conversion& convert, const Args&... args) {
  if constexpr (tiers_of<Conversion>() == 1) {
    return convert(args...);
  } else {
    return convert.template take_window<tier>(args...);
  }
}

template <scan_primitives Isa, class Conversion, int tier>
SIMD_INLINE std::size_t scan_windows(const char*& position, const char* p, window_carry before,
                                     Conversion& convert, std::int32_t* values, std::int32_t* out,
                                     std::size_t room);

// The scan from the window at `p` on by the tier `tier`, in a function of
// its own, which the loop of the tier before reaches by a jump from its
// end, so that each tier's loop keeps its own registers: a call that
// returned into a loop would take some. The carry is read again from the
// window before, since that window's bytes alone make it, and the
// Conversion is made again there.
template <scan_primitives Isa, class Conversion, int tier>
[[gnu::noinline]] std::size_t scan_tier(const char*& position, const char* p, std::int32_t* values,
                                        std::int32_t* out, std::size_t room) {
  static_assert(tier < counted_tiers);
  count_tier_turn(tier);
  window_carry before;
  if (p != position) {
    const class_tests<Isa> classify;
    const window<Isa> last(p - 64);
    const std::uint64_t sign = classify.signs_of(last);
    before = {classify.spaces_and_digits(last).digit | sign, sign};
  }
  Conversion convert(p, position);
  return scan_windows<Isa, Conversion, tier>(position, p, before, convert, values, out, room);
}

// The loop of a token_scanner (scan_paths.h), from the window at `p` on,
// after the window `before`, having stored the values up to `out`, with
// room for `room` more. Windows lie end to end from the scan's start, each
// read once (but where the scan turns to a later tier, which reads the
// window there and the one before it again); a token that starts in one
// window ends in a later one, which takes it. `Conversion`, made once for
// the scan, sees every window in turn:
//   std::size_t operator()(const char* p, const window<Isa>& text,
//                          const window_masks& m, const window_carry& before,
//                          std::uint64_t token, std::uint64_t ends,
//                          std::size_t take, std::int32_t* values,
//                          std::size_t room)
// stores the values of the first `take` tokens that end at `ends` in the
// window at `p` (`token` its digits and signs, `before` the window before)
// into values[0, take), writing past `take` only below `room`, and returns
// how many of them it took: all, or those before the first it cannot take
// (too long, or out of range), which the scalar path then reads. A
// Conversion may have `tiers` of them instead, take_window<0> to
// take_window<tiers - 1> of that form, each taking every window that the
// one before takes and more, at more cost. The scan starts in the first
// tier, and where a tier but the last takes fewer tokens than it was asked
// for, goes on in the next from that window, which it takes again whole,
// to the scan's end, with the Conversion made again there as
// Conversion(p, start), from the text before the window at p of a scan
// that started at start.
template <scan_primitives Isa, class Conversion, int tier>
SIMD_INLINE std::size_t scan_windows(const char*& position, const char* p, window_carry before,
                                     Conversion& convert, std::int32_t* values, std::int32_t* out,
                                     std::size_t room) {
  // The position, the carry and the output are locals whose addresses
  // never escape, so that they stay in registers: the next window's load
  // waits on the position.
  constexpr bool last_tier = tier + 1 == tiers_of<Conversion>();
  const class_tests<Isa> classify;
  for (;;) {
    // The padding lets a whole window be loaded; the NUL at the end is
    // refused, so no window past it is loaded.
    const window<Isa> text(p);
    window_masks m = classify.spaces_and_digits(text);
    window_tokens b;
    if ((~(m.space | m.digit) | (before.sign >> 63)) == 0) [[likely]] {
      // Only whitespace and digits, as most windows are: nothing refused.
      b = {m.digit, m.space & ((m.digit << 1) | (before.token >> 63)), 0};
    } else {
      m.sign = classify.signs_of(text);
      b = find_tokens(m, before);
    }
    const auto found = static_cast<std::size_t>(std::popcount(b.ends));
    std::uint64_t ends = b.ends;
    std::size_t taken = 0;
    if (b.refused == 0 && found < room) [[likely]] {
      taken = convert_window<tier>(convert, p, text, m, before, b.token, ends, found, out, room);
      if (taken == found) {
        out += taken;
        room -= taken;
        before = {b.token, m.sign};
        p += 64;
        continue;
      }
      if constexpr (!last_tier) {
        return scan_tier<Isa, Conversion, tier + 1>(position, p, values, out, room);
      } else {
        out += taken;
        count_fallback_window();  // a token the conversion left
      }
    } else {
      // The last window: its tokens before the first byte refused, as many
      // as there is room for.
      ends &= below_lowest(b.refused);
      const auto before_refused = static_cast<std::size_t>(std::popcount(ends));
      const std::size_t take = before_refused < room ? before_refused : room;
      taken = convert_window<tier>(convert, p, text, m, before, b.token, ends, take, out, room);
      if constexpr (!last_tier) {
        if (taken < take)
          return scan_tier<Isa, Conversion, tier + 1>(position, p, values, out, room);
      }
      out += taken;
      if (taken < take) count_fallback_window();
    }
    // The one way out: at max values, at a byte refused (the end of the
    // text among them), or at a token the conversion left. The scalar
    // path goes on from there.
    position = stop_in_window<Isa>(p, position, ends, taken);
    return static_cast<std::size_t>(out - values);
  }
}

// The scan of a run from `position`, of at most `max` values into
// `values`, as a token_scanner does.
template <scan_primitives Isa, class Conversion>
SIMD_INLINE std::size_t scan_windows(const char*& position, [[maybe_unused]] const char* end,
                                     std::int32_t* values, std::size_t max) {
  assert(position <= end && *end == '\0' && max > 0);
  Conversion convert;
  return scan_windows<Isa, Conversion, 0>(position, position, {}, convert, values, values, max);
}

}  // namespace int_stream
