// SPDX-License-Identifier: MIT
// The answer packer's algorithm, written once over an instruction set's
// primitives (answer_primitives.h) and built for each set by its kernels file
// (vector_kernels/every_job.h), inside that set's target region.
#pragma once

#include <cstddef>
#include <cstdint>

#include "int_stream/digits.h"
#include "simd/target_region.h"
#include "subtree_sums/answer_kernels.h"
#include "subtree_sums/answer_primitives.h"
#include "subtree_sums/packed_answer.h"

namespace subtree_sums {

// pack_answer of P::width / 8 values at `values`, one to a 64-bit lane.
// The digits are found by the steps of eight_digits, for the last eight
// digits, with the first two (0 to 21) apart; all ten go to nibbles 1 to
// 10, first digit lowest, with space_code above them. One shift per lane
// then drops the leading zeros and nibble 0, or only the leading zeros
// where nibble 0 is to hold minus_code.
template <answer_primitives P>
SIMD_INLINE typename P::vec pack_group(const std::int32_t* values) {
  using int_stream::by_hundred;
  using int_stream::by_hundred_million;
  using int_stream::by_ten;
  using int_stream::by_ten_thousand;
  using vec = typename P::vec;
  const vec value = P::widen32(values);
  const vec negative = P::greater64(P::splat64(0), value);  // all ones
  const vec v = P::abs64(value);                            // at most 2^31
  // Division by multiplication and shift (digits.h): by 10^8, then 10^4.
  const vec top = P::shr64(P::mul_low32(v, P::splat64(by_hundred_million.multiplier)),
                           by_hundred_million.shift);
  const vec rest = P::sub64(v, P::mul_low32(top, P::splat64(100000000)));
  const vec high =
      P::shr64(P::mul_low32(rest, P::splat64(by_ten_thousand.multiplier)), by_ten_thousand.shift);
  const vec low = P::sub64(rest, P::mul_low32(high, P::splat64(10000)));
  // Two groups of four digits, to 32-bit halves; each to two 16-bit
  // quarters of two digits; each to two bytes of one digit.
  vec x = P::bit_or(high, P::shl64(low, 32));
  const vec hundreds = P::shr32(P::mul32(x, P::splat32(by_hundred.multiplier)), by_hundred.shift);
  x = P::bit_or(hundreds, P::shl32(P::sub32(x, P::mul32(hundreds, P::splat32(100))), 16));
  const vec tens = P::shr16(P::mul16(x, P::splat16(static_cast<std::uint16_t>(by_ten.multiplier))),
                            by_ten.shift);
  const vec digits = P::bit_or(tens, P::shl16(P::sub16(x, P::mul16(tens, P::splat16(10))), 8));
  // The eight digit bytes to nibbles, as gather_nibbles does.
  vec g = P::bit_and(P::bit_or(digits, P::shr64(digits, 4)), P::splat64(0x00FF00FF00FF00FF));
  g = P::bit_and(P::bit_or(g, P::shr64(g, 8)), P::splat64(0x0000FFFF0000FFFF));
  g = P::bit_and(P::bit_or(g, P::shr64(g, 16)), P::splat64(0xFFFFFFFF));
  const vec top_tens = P::shr64(P::mul_low32(top, P::splat64(by_ten.multiplier)), by_ten.shift);
  const vec top_units = P::sub64(top, P::mul_low32(top_tens, P::splat64(10)));
  const vec all =
      P::bit_or(P::bit_or(P::shl64(top_tens, 4), P::shl64(top_units, 8)), P::shl64(g, 12));
  // `below`: the nibbles under the text once it starts at nibble 0, that
  // is 11 less the digit count, less one where there is a sign (a true
  // comparison is -1).
  vec below;
  if constexpr (counts_leading_zeros<P>) {
    // The lowest set bit of the digits, the last digit's (bit 40) counted
    // as set: its nibble is the first digit of the text.
    const vec marked = P::bit_or(all, P::splat64(std::uint64_t{1} << 40));
    const vec lowest = P::bit_and(marked, P::sub64(P::splat64(0), marked));
    const vec bit = P::sub64(P::splat64(63), P::leading_zeros64(lowest));
    below = P::add64(P::shr64(bit, 2), negative);
  } else {
    // One digit for each of 10, 100, ..., 10^9 that v reaches.
    below = P::add64(P::splat64(10), negative);
    for (std::uint64_t power = 10; power <= 1000000000; power *= 10)
      below = P::add64(below, P::greater64(v, P::splat64(power - 1)));
  }
  const vec text = P::shr64_each(P::bit_or(all, P::splat64(space_code << 44)), P::shl64(below, 2));
  const vec size = P::shl64(P::sub64(P::splat64(12), below), 56);
  return P::bit_or(P::bit_or(text, size), P::bit_and(negative, P::splat64(minus_code)));
}

// An answer_packer (answer_packer.h) over the primitives P.
template <class P>
void pack_answer_run(const std::int32_t* values, packed_answer* texts, std::size_t count) {
  constexpr std::size_t group = P::width / sizeof(packed_answer);
  std::size_t i = 0;
  for (; i + group <= count; i += group) P::store(texts + i, pack_group<P>(values + i));
  for (; i < count; ++i) texts[i] = pack_answer(values[i]);
}

}  // namespace subtree_sums
