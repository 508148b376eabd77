// SPDX-License-Identifier: MIT
// The part of the vector scanners that every instruction set shares: given
// which bytes of a 64-byte window are whitespace, digits and minus signs,
// find the plain tokens in it, take their values, and say where the next
// window starts. Plain integer code, so that it inlines into a function
// built for any vector instruction set.
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "int_stream/digits.h"

namespace int_stream {

// One bit per byte of a window, the first byte lowest. The bytes past the
// block's end are classified as they are, whatever an earlier read left
// there: the NUL at the end is in none of the classes, so find_tokens
// refuses it and everything after it.
struct byte_classes {
  std::uint64_t space;
  std::uint64_t digit;
  std::uint64_t minus;
};

// How far a scan has got in the window at its position p.
struct window_state {
  int resume = 0;  // where the scalar path would go on: p + resume (may lie before p)
  int done = 0;    // bytes below p + done belong to values already taken
};

// Windows start this far apart, whatever the tokens, so that the next load
// never waits for this window's tokens to be found. A token still open at a
// window's end and started before the stride is 12 bytes or longer, more
// than a sign and ten digits: only the scalar path reads it.
inline constexpr int window_stride = 53;

// The tokens of a window that a scan may take: an optional "-" and digits,
// ended by whitespace before anything the window refuses, past the bytes
// already taken.
struct window_tokens {
  std::uint64_t starts;  // the first byte of every token, the "-" if any
  std::uint64_t ends;    // the whitespace byte after each token it may take
  int cut;               // the first byte it refuses, or 64
};

// The bits of a window from byte `from` (0 to 64) on.
inline std::uint64_t bits_from(int from) { return from >= 64 ? 0 : ~std::uint64_t{0} << from; }

// The tokens of the window classified as `m`, whose state's `done` lies
// below 64, as it does whenever a scan reaches a window.
inline window_tokens find_tokens(const byte_classes& m, const window_state& state) {
  assert(state.done >= 0 && state.done < 64);
  const std::uint64_t token = m.digit | m.minus;
  const std::uint64_t fresh = ~std::uint64_t{0} << state.done;
  const std::uint64_t starts = token & ~(token << 1) & fresh;
  const std::uint64_t terminators = m.space & (token << 1) & fresh;
  // What no window takes: other bytes (the block's end among them), and a
  // "-" that does not start a token or has no digit after it. A "-" that
  // starts a token in the window's last byte has its digit in the next
  // window, which judges it.
  const std::uint64_t digit_after = (m.digit >> 1) | std::uint64_t{1} << 63;
  const std::uint64_t refused = (~(m.space | token) | (m.minus & ~(starts & digit_after))) & fresh;
  const int cut = std::countr_zero(refused);
  const std::uint64_t ends =
      cut == 64 ? terminators : terminators & ((std::uint64_t{1} << cut) - 1);
  return {starts, ends, cut};
}

// The first digit of every token that `w` found in a window classified as
// `m`: its start, or the byte after its "-".
inline std::uint64_t first_digits(const window_tokens& w, const byte_classes& m) {
  return (w.starts & ~m.minus) | ((w.starts & m.minus) << 1);
}

// Whether a token from byte `from` (0 to 63) of a window classified as `m` is too
// long for a conversion that reads `width` (4 or 8) bytes, which takes
// tokens of up to `width` digits, and of up to width - 1 after a "-": more
// digits than that, or a "-" and width digits. Where `minus` is false, no
// token from `from` on has a "-".
template <bool minus = true>
inline bool wider_than(const byte_classes& m, int from, int width) {
  const std::uint64_t two = m.digit & (m.digit >> 1);  // bit i: digits at i and i + 1
  std::uint64_t run = two & (two >> 2);                // and at i + 2 and i + 3
  if (width == 8) run &= run >> 4;
  std::uint64_t wider = run & (m.digit >> width);
  if constexpr (minus) wider |= (run >> 1) & m.minus;
  return (wider & (~std::uint64_t{0} << from)) != 0;
}

// The place of the n-th (from 0) set bit of `x`, which has more than n:
// found by halving the word with the count of bits in its lower half, in a
// fixed number of steps.
inline int nth_set_bit(std::uint64_t x, std::size_t n) {
  int at = 0;
  for (int half = 32; half >= 1; half /= 2) {
    const auto low = static_cast<std::size_t>(std::popcount(x & ((std::uint64_t{1} << half) - 1)));
    const bool up = n >= low;
    n -= up ? low : 0;
    x >>= up ? half : 0;
    at += up ? half : 0;
  }
  return at;
}

// Where the `take`-th token of `ends` ends, 0 where take is 0, with `select`
// (as nth_set_bit) for where not all of them are taken.
template <class Select>
inline int last_end(std::uint64_t ends, std::size_t take, Select select) {
  if (take == 0) return 0;
  // Commonly all of them, the last the highest.
  if (take == static_cast<std::size_t>(std::popcount(ends))) return 63 - std::countl_zero(ends);
  return select(ends, take - 1);
}

// Where the scan goes on after taking the first `taken` of the tokens `w`
// found in the window at `p`, the last of which ends at byte `last`: returns
// true with `p` and `state` moved to the next window when the whole window
// was taken; otherwise false with `p` just after the last value taken, where
// the scalar path must go on (at max values, or before something the window
// refused or could not take).
inline bool next_window(const char*& p, const window_tokens& w, window_state& state,
                        std::size_t taken, int last, bool full) {
  if (taken > 0) state = {last, last + 1};
  if (full || w.cut < 64) {
    p += state.resume;
    return false;
  }
  // The starts of the tokens not taken: those after the last value taken.
  const std::uint64_t open = w.starts & bits_from(state.done);
  if (open == 0 || std::countr_zero(open) >= window_stride) {
    p += window_stride;
    state.resume -= window_stride;
    state.done = state.done > window_stride ? state.done - window_stride : 0;
    return true;
  }
  // A token of 12 bytes or more runs on past the window: the scalar path
  // reads it from its start.
  p += std::countr_zero(open);
  return false;
}

// Takes, in order, the tokens of the window at `p` (classified as `m`) that
// read_int would read as they are: an optional "-", one to ten digits with
// a value in range, ended by whitespace inside the window. Stores each
// value at values[count++] while count < max. Returns as next_window does;
// a token of more than ten digits or out of range also stops it, with `p`
// past whitespace only.
inline bool take_window(const char*& p, const byte_classes& m, window_state& state,
                        std::int32_t* values, std::size_t max, std::size_t& count) {
  const window_tokens w = find_tokens(m, state);
  std::uint64_t ends = w.ends;
  std::uint64_t begins = w.starts;
  std::size_t taken = 0;
  int last = 0;  // just after the digits of the last token taken
  for (; ends != 0 && count < max; ends &= ends - 1, begins &= begins - 1, ++taken) {
    const int t = std::countr_zero(ends);
    const int s = std::countr_zero(begins);
    const bool negative = ((m.minus >> s) & 1) != 0;
    const char* digits = p + s + (negative ? 1 : 0);
    const auto length = static_cast<int>(p + t - digits);
    const std::uint64_t low = text_word(digits);
    std::uint32_t magnitude = 0;
    if (length <= 8) {
      magnitude = convert_digits(low ^ ascii_zeros, length);
    } else {
      std::uint64_t v = ~std::uint64_t{0};  // out of range
      if (length <= 10) {
        const std::uint64_t high = text_word(digits + 8);
        v = std::uint64_t{convert_digits(low ^ ascii_zeros, 8)} * (length == 9 ? 10 : 100) +
            convert_digits(high ^ ascii_zeros, length - 8);
      }
      if (v > (negative ? 2147483648U : 2147483647U)) {
        p += s;  // only whitespace lies between the last value and here
        return false;
      }
      magnitude = static_cast<std::uint32_t>(v);
    }
    values[count++] = static_cast<std::int32_t>(negative ? 0U - magnitude : magnitude);
    last = t;
  }
  return next_window(p, w, state, taken, last, count == max);
}

// take_window for a scanner's loop, through copies of its position, state
// and count: were their own addresses passed, the compiler would keep them
// in memory across the whole loop, and the next window's load would wait on
// a store.
inline bool take_window_copy(const char*& p, const byte_classes& m, window_state& state,
                             std::int32_t* values, std::size_t max, std::size_t& count) {
  const char* q = p;
  window_state s = state;
  std::size_t c = count;
  const byte_classes classes = m;
  const bool more = take_window(q, classes, s, values, max, c);
  p = q;
  state = s;
  count = c;
  return more;
}

}  // namespace int_stream
