// SPDX-License-Identifier: MIT
// The scan of a run, written once: the loop over 64-byte blocks that every
// vector path runs, over an instruction set's primitives (simd/<set>.h)
// and a conversion of the tokens a block holds. Built inside the set's
// target region, one kernel per file (scan_kernels.h).
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "int_stream/block_tokens.h"
#include "int_stream/byte_classes.h"
#include "int_stream/fallback_count.h"
#include "int_stream/window_classes.h"
#include "simd/target_region.h"

namespace int_stream {

// The place of the n-th (from 0) set bit of `x`, which has more than n:
// by one instruction where the set has it.
template <class Isa>
SIMD_INLINE int select_bit(std::uint64_t x, std::size_t n) {
  if constexpr (requires { Isa::nth_set_bit(x, n); }) return Isa::nth_set_bit(x, n);
  return nth_set_bit(x, n);
}

// Where a scan that started at `start` stops in the block at `p`, having
// taken the first `taken` tokens of `ends` there: just after the last of
// them, on its terminator; where it took none, before the token that the
// block before left open, if any, which only whitespace parts from the
// last value taken. That token is digits and at most one sign before them
// (find_tokens refused anything else before it ended), and started at or
// after `start`. Built in the set's region with the loop, since it calls
// the set's select_bit, which a function built for no set could not take
// inline; not forced inline, as it runs once a scan, on the way out.
template <class Isa>
inline const char* stop_in_block(const char* p, const char* start, std::uint64_t ends,
                                 std::size_t taken) {
  if (taken > 0) {
    // Commonly all of them, the last the highest.
    if (taken == static_cast<std::size_t>(std::popcount(ends)))
      return p + 63 - std::countl_zero(ends);
    return p + select_bit<Isa>(ends, taken - 1);
  }
  while (p > start && (is_digit_byte(static_cast<unsigned char>(p[-1])) ||
                       is_sign_byte(static_cast<unsigned char>(p[-1]))))
    --p;
  return p;
}

// The loop of a token_scanner (scan_paths.h). Blocks lie end to end from
// the scan's start, each read once; a token that starts in one block ends
// in a later one, which takes it. `Conversion`, made once for the scan,
// sees every block in turn:
//   std::size_t operator()(const char* p, const window<Isa>& text,
//                          const block_classes& m, const block_carry& before,
//                          std::uint64_t token, std::uint64_t ends,
//                          std::size_t take, std::int32_t* values,
//                          std::size_t room)
// stores the values of the first `take` tokens that end at `ends` in the
// block at `p` (`token` its digits and signs, `before` the block before)
// into values[0, take), writing past `take` only below `room`, and returns
// how many of them it took: all, or those before the first it cannot take
// (too long, or out of range), which the scalar path then reads.
template <class Isa, class Conversion>
SIMD_INLINE std::size_t scan_windows(const char*& position, [[maybe_unused]] const char* end,
                                     std::int32_t* values, std::size_t max) {
  assert(position <= end && *end == '\0' && max > 0);
  // The position, the carry and the output are locals whose addresses
  // never escape, so that they stay in registers: the next block's load
  // waits on the position.
  const char* p = position;
  const class_tests<Isa> classify;
  Conversion convert;
  std::int32_t* out = values;
  std::size_t room = max;
  block_carry before;
  for (;;) {
    // The padding lets a whole block be loaded; the NUL at the end is
    // refused, so no block past it is loaded.
    const window<Isa> text(p);
    block_classes m = classify.spaces_and_digits(text);
    block_tokens b;
    if ((~(m.space | m.digit) | (before.sign >> 63)) == 0) [[likely]] {
      // Only whitespace and digits, as most blocks are: nothing refused.
      b = {m.digit, m.space & ((m.digit << 1) | (before.token >> 63)), 0};
    } else {
      m.sign = classify.signs_of(text);
      b = find_tokens(m, before);
    }
    const auto found = static_cast<std::size_t>(std::popcount(b.ends));
    std::uint64_t ends = b.ends;
    std::size_t taken = 0;
    if (b.refused == 0 && found < room) [[likely]] {
      taken = convert(p, text, m, before, b.token, ends, found, out, room);
      out += taken;
      room -= taken;
      if (taken == found) {
        before = {b.token, m.sign};
        p += 64;
        continue;
      }
      count_fallback_block();  // a token the conversion left
    } else {
      // The last block: its tokens before the first byte refused, as many
      // as there is room for.
      ends &= below_lowest(b.refused);
      const auto before_refused = static_cast<std::size_t>(std::popcount(ends));
      const std::size_t take = before_refused < room ? before_refused : room;
      taken = convert(p, text, m, before, b.token, ends, take, out, room);
      out += taken;
      if (taken < take) count_fallback_block();
    }
    // The one way out: at max values, at a byte refused (the end of the
    // text among them), or at a token the conversion left. The scalar
    // path goes on from there.
    position = stop_in_block<Isa>(p, position, ends, taken);
    return static_cast<std::size_t>(out - values);
  }
}

}  // namespace int_stream
