// SPDX-License-Identifier: MIT
// The part of the vector scanners that every instruction set shares: given
// which bytes of a 64-byte window are whitespace, digits and signs, and what
// the window before left open, find the tokens that end in it. Plain
// integer code, so that it inlines into a function built for any vector
// instruction set.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "int_stream/byte_classes.h"
#include "int_stream/digits.h"

namespace int_stream {

// One bit per byte of a window, the first byte lowest. The bytes past the
// text's end are classified as they are, whatever an earlier read left
// there: the NUL at the end is in none of the classes, so find_tokens
// refuses it and everything after it.
struct window_masks {
  std::uint64_t space;
  std::uint64_t digit;
  std::uint64_t sign;  // "+" and "-"
};

// What a window leaves to the next: its digits and signs, and its signs. A
// scan's first window comes after none, since a scan starts at the start
// of a token or before one.
struct window_carry {
  std::uint64_t token = 0;
  std::uint64_t sign = 0;
};

// The tokens that end in a window. Windows lie end to end, so that a token
// may start in one window and end in the next.
struct window_tokens {
  std::uint64_t token;  // digits and signs
  std::uint64_t ends;   // the byte after each token's digits, whitespace or a sign
  std::uint64_t
      refused;  // what no window takes (see find_tokens); 0 where it takes the whole window
};

// The bits below the lowest set bit of `x`; all of them where none is.
inline std::uint64_t below_lowest(std::uint64_t x) { return ~x & (x - 1); }

// The tokens of the window classified as `m`, after the window `carry`, by the one grammar
// (byte_classes.h): a token is an optional sign and digits, and ends at the first byte after its
// digits, whitespace or the sign that starts the next token. Refused: a byte that is neither
// whitespace nor in a token (the NUL at the text's end among them), and anything but a digit after
// a sign. So every token that ends before the first refused byte is an optional sign and digits,
// after whitespace, the digits of the token before or the scan's start.
inline window_tokens find_tokens(const window_masks& m, const window_carry& carry) {
  const std::uint64_t token = m.digit | m.sign;
  const std::uint64_t after_digit = (m.digit << 1) | ((carry.token & ~carry.sign) >> 63);
  const std::uint64_t after_sign = (m.sign << 1) | (carry.sign >> 63);
  const std::uint64_t refused = ~(m.space | token) | (after_sign & ~m.digit);
  return {token, (m.space | m.sign) & after_digit, refused};
}

// The characters of the token that the window `before` left open at its
// end, its digits there and the sign before them: the window's last run of
// digits and signs, cut at the byte before a sign, which ends the token
// before it; 64 where that run fills the window, so that the token may have
// begun before it.
inline int open_length(const window_carry& before) {
  return std::countl_one(before.token & ~(before.sign >> 1));
}

// Whether the token that the window `before` left open has a sign: then its
// first byte, open_length(before) bytes before the window's end, is one.
inline bool open_signed(const window_carry& before) {
  const int open = open_length(before);
  return open > 0 && ((before.sign << (open - 1)) >> 63) != 0;
}

// Bit i set where the `n` bytes from byte i on (n at least 1) are all in
// `x`: runs doubled in length to the longest power of two in n, then two
// such runs that overlap.
template <int n>
inline std::uint64_t runs_of(std::uint64_t x) {
  static_assert(n >= 1 && n <= 64);
  std::uint64_t run = x;
  int have = 1;
  while (2 * have <= n) {
    run &= run >> have;
    have *= 2;
  }
  return have < n ? run & (run >> (n - have)) : run;
}

// The ends of those of the tokens at `ends` in the window at `p` (digits
// `digit`, after the window `before`) that come before the first whose value
// does not lie in its last sixteen digits: one with a digit other than 0
// before them, too large for 32 bits, or one that began before the window
// before, which the scan no longer sees. `zeros` are the window's '0'
// bytes. The vector conversions take the others from their last sixteen
// bytes.
inline std::uint64_t ends_within_sixteen(const char* p, std::uint64_t digit,
                                         const window_carry& before, std::uint64_t ends,
                                         std::uint64_t zeros) {
  std::uint64_t cut = runs_of<17>(digit) & ~zeros;  // the first byte of each token to leave
  // The token that the window before left open ends at the first byte here
  // that is not a digit, and its digits before its last sixteen are read
  // back from the text.
  const int open = std::countl_one(before.token & ~before.sign);
  const int here = std::countr_one(digit);
  if (open > 0 && open + here > 16 && here < 64 &&
      (open == 64 || !all_zeros(p - open, open + here - 16)))
    cut |= 1;
  return ends & below_lowest(cut);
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

// Bit i set where byte i ends a token that starts at a bit of `starts`
// (a sign before digits `digit`), or where `open` at the token that the
// window before left open, among other bits (on the tokens' digits and on
// bytes refused): a carry from each start runs up through the digits after
// it to the token's end.
inline std::uint64_t token_ends_after(std::uint64_t digit, std::uint64_t starts, bool open) {
  return digit + (starts << 1) + static_cast<std::uint64_t>(open);
}

// Where a scan that started at `start` stops in the window at `p`, having
// taken none of the tokens that end there: before the token that the window
// before left open, if any, which only its terminator parts from the last
// value taken. That token is digits and at most one sign before them
// (find_tokens refused anything else before it ended), and started at or
// after `start`; a digit before its sign ends the token before it.
inline const char* before_open_token(const char* p, const char* start) {
  while (p > start && is_digit_byte(static_cast<unsigned char>(p[-1]))) --p;
  if (p > start && is_sign_byte(static_cast<unsigned char>(p[-1]))) --p;
  return p;
}

}  // namespace int_stream
