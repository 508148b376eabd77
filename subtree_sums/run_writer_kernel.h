// The answer run writer's algorithm, written once over an instruction
// set's primitives (simd/<set>.h) and built for each set by its
// answers_<set>.cc, which includes this inside that set's target region,
// after every header that this one includes.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>

#include "simd/target_region.h"
#include "subtree_sums/answer_kernels.h"
#include "subtree_sums/packed_answer.h"

namespace subtree_sums {

// Stores the slots of 128-bit block k of `even` and `odd`, the texts
// texts[2k] and texts[2k + 1], and those of the blocks after it, each slot
// at the end of the text before it; returns the end of the last text.
template <class P, int k = 0>
SIMD_INLINE char* store_slots(char* out, typename P::vec even, typename P::vec odd,
                              const packed_answer* texts) {
  P::template store_block<k>(out, even);
  out += packed_size(texts[2 * k]);
  P::template store_block<k>(out, odd);
  out += packed_size(texts[2 * k + 1]);
  if constexpr (k + 1 < static_cast<int>(P::width / 16))
    return store_slots<P, k + 1>(out, even, odd, texts);
  else
    return out;
}

// An answer_run_writer (answer_writer.h) over the primitives P, P::width /
// 8 answers at a time: each answer's codes split into a byte each, made
// its text by one table lookup, in a 16-byte slot of its own (the even
// answers of a 128-bit block in one vector, the odd ones in another),
// stored where the text before it ends. The slots reach 16 bytes from
// where each text starts.
template <class P>
char* write_answer_run(char* out, const packed_answer* texts, std::size_t count) {
  using vec = typename P::vec;
  assert(std::find(texts, texts + count, packed_answer{0}) == texts + count);
  constexpr std::size_t group = P::width / sizeof(packed_answer);
  const vec chars = P::broadcast16(code_chars);
  const vec nibble = P::splat8(0x0F);
  std::size_t i = 0;
  for (; i + group <= count; i += group) {
    const vec text = P::load(texts + i);
    const vec low = P::bit_and(text, nibble);
    const vec high = P::bit_and(P::shr16(text, 4), nibble);
    const vec even = P::lookup16(chars, P::zip_low8(low, high));
    const vec odd = P::lookup16(chars, P::zip_high8(low, high));
    out = store_slots<P>(out, even, odd, texts + i);
  }
  for (; i < count; ++i) out = put_packed_answer(out, texts[i]);
  return out;
}

}  // namespace subtree_sums
