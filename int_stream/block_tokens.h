// SPDX-License-Identifier: MIT
// The part of the vector scanners that every instruction set shares: given
// which bytes of a 64-byte block are whitespace, digits and signs, and what
// the block before left open, find the tokens that end in it. Plain
// integer code, so that it inlines into a function built for any vector
// instruction set.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace int_stream {

// One bit per byte of a block, the first byte lowest. The bytes past the
// text's end are classified as they are, whatever an earlier read left
// there: the NUL at the end is in none of the classes, so find_tokens
// refuses it and everything after it.
struct block_classes {
  std::uint64_t space;
  std::uint64_t digit;
  std::uint64_t sign;  // "+" and "-"
};

// What a block leaves to the next: its digits and signs, and its signs. A
// scan's first block comes after none, since a scan starts at the start
// of a token or before one.
struct block_carry {
  std::uint64_t token = 0;
  std::uint64_t sign = 0;
};

// The tokens that end in a block. Blocks lie end to end, so that a token
// may start in one block and end in the next.
struct block_tokens {
  std::uint64_t token;    // digits and signs
  std::uint64_t ends;     // the whitespace byte after each token
  std::uint64_t refused;  // what no block takes (see find_tokens); 0 where it takes the whole block
};

// The tokens of the block classified as `m`, after the block `carry`. Refused: a byte that is
// neither whitespace nor in a token (the NUL at the text's end among them), a sign after a digit or
// a sign, and whitespace after a sign. So every token that ends before the first refused byte is an
// optional sign and digits, after whitespace or the scan's start.
inline block_tokens find_tokens(const block_classes& m, const block_carry& carry) {
  const std::uint64_t token = m.digit | m.sign;
  const std::uint64_t after_token = (token << 1) | (carry.token >> 63);
  const std::uint64_t after_sign = (m.sign << 1) | (carry.sign >> 63);
  const std::uint64_t refused =
      ~(m.space | token) | (m.sign & after_token) | (m.space & after_sign);
  return {token, m.space & after_token, refused};
}

// The bits below the lowest set bit of `x`; all of them where none is.
inline std::uint64_t below_lowest(std::uint64_t x) { return ~x & (x - 1); }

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

}  // namespace int_stream
