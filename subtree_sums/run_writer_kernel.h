// SPDX-License-Identifier: MIT
// The answer run writer's algorithm, written once over an instruction
// set's primitives (answer_primitives.h) and built for each set by its kernels
// file (vector_kernels/every_job.h), inside that set's target region.
#pragma once

#include <algorithm>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>

#include "simd/target_region.h"
#include "subtree_sums/answer_kernels.h"
#include "subtree_sums/answer_primitives.h"
#include "subtree_sums/answer_writer.h"
#include "subtree_sums/packed_answer.h"
#include "subtree_sums/put_packed_answer.h"

namespace subtree_sums {

// Stores the 128-bit part k of `v` at `out`.
template <answer_primitives P, int k>
SIMD_INLINE void store_part(char* out, typename P::vec v) {
  if constexpr (P::width == 16) {
    P::store(out, v);
  } else {
    P::template store_part<k>(out, v);
  }
}

// Stores the 128-bit parts k of `even` and `odd`, the texts texts[2k] and
// texts[2k + 1], and those of the parts after them, each part at the end of
// the text before it; returns the end of the last text.
template <answer_primitives P, int k = 0>
SIMD_INLINE char* store_parts(char* out, typename P::vec even, typename P::vec odd,
                              const packed_answer* texts) {
  const packed_answer* pair = texts + 2 * static_cast<std::size_t>(k);
  store_part<P, k>(out, even);
  out += packed_size(pair[0]);
  store_part<P, k>(out, odd);
  out += packed_size(pair[1]);
  if constexpr (k + 1 < static_cast<int>(P::width / 16))
    return store_parts<P, k + 1>(out, even, odd, texts);
  else
    return out;
}

// The texts of the P::width / 8 answers at `texts`, each answer's codes
// (its bytes least significant first, as load_words64 presents them)
// split into a byte each and made its text by one table lookup, in a
// 128-bit part of its own (the even answers in one vector, the odd ones in
// another), stored where the text before it ends. The parts reach 16 bytes
// from where each text starts.
template <answer_primitives P>
SIMD_INLINE char* put_group(char* out, const packed_answer* texts, typename P::vec chars) {
  using vec = typename P::vec;
  const vec nibble = P::splat8(0x0F);
  const vec text = P::load_words64(texts);
  const vec low = P::bit_and(text, nibble);
  const vec high = P::bit_and(P::shr16(text, 4), nibble);
  const vec even = P::lookup16(chars, P::zip_low8(low, high));
  const vec odd = P::lookup16(chars, P::zip_high8(low, high));
  return store_parts<P>(out, even, odd, texts);
}

// A set's own run writer, where it has a better way than the one below:
// its kernels file gives it, as a specialization of this with a static
// write() of the answer_run_writer's shape, before its kernels are built.
template <class P>
struct own_run_writer {};

// Whether the set P has its own run writer.
template <class P>
concept writes_own_runs = requires(char* out, std::span<const packed_answer> table,
                                   std::span<const std::int32_t> queries,
                                   const answer_chars& chars) {
  { own_run_writer<P>::write(out, table, queries, chars) } -> std::same_as<answers_written>;
};

// An answer_run_writer (answer_writer.h) over the primitives P: the
// answers of up to 64 queries looked up first (look_up_answers), so that
// their loads do not wait for each other, then written 64 bytes of packed
// answers a step, then a vector at a time, then one at a time.
template <class P>
answers_written write_answer_run(char* out, std::span<const packed_answer> table,
                                 std::span<const std::int32_t> queries, const answer_chars& chars) {
  if constexpr (writes_own_runs<P>) {
    return own_run_writer<P>::write(out, table, queries, chars);
  } else {
    constexpr std::size_t group = P::width / sizeof(packed_answer);
    constexpr std::size_t step = std::max<std::size_t>(group, 8);
    constexpr std::size_t chunk = 64;
    const typename P::vec bytes = P::broadcast16(chars.bytes);
    const char separator = chars.bytes[space_code];
    std::size_t done = 0;
    while (done < queries.size()) {
      packed_answer texts[chunk];
      const std::size_t size = std::min(chunk, queries.size() - done);
      const std::size_t found = look_up_answers(table, queries.subspan(done, size), texts);
      std::size_t i = 0;
      for (; i + step <= found; i += step)
        for (std::size_t g = 0; g < step; g += group) out = put_group<P>(out, texts + i + g, bytes);
      for (; i + group <= found; i += group) out = put_group<P>(out, texts + i, bytes);
      for (; i < found; ++i) out = put_packed_answer(out, texts[i], separator);
      done += found;
      if (found < size) break;
    }
    return {out, done};
  }
}

}  // namespace subtree_sums
