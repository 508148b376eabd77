// SPDX-License-Identifier: MIT
// The conversion of a window's tokens for the instruction sets without
// byte compression (AVX2, x86-64-v2, NEON), written once over their
// primitives: each token's text, the bytes that end at its terminator,
// loaded straight into a vector lane of its own, so that its digits lie at
// the lane's top; then whatever lies below its first digit cleared, and
// the digits combined in pairs, quads and octets by multiply-adds. A
// Conversion for scan_windows (scan_loop.h).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "int_stream/byte_classes.h"
#include "int_stream/digits.h"
#include "int_stream/scan_loop.h"
#include "int_stream/scan_windows.h"
#include "int_stream/window_classes.h"
#include "simd/target_region.h"

namespace int_stream {

template <class Isa>
struct lane_conversion {
  using vec = typename Isa::vec;
  // Tokens converted at once: one vector of 32-bit values.
  static constexpr std::size_t group = Isa::width / 4;

  const char* start;
  // The first window, after eight spaces: the bytes before the scan's start
  // may lie outside the block, and a token that ends within eight bytes of
  // it is read from here. After it, the eight bytes before any window are
  // the text before it.
  alignas(64) char first[64 + 64];

  // The byte constants, made once before the scan's loop.
  vec zeros = Isa::splat(digit_range.first);
  vec non_digit = Isa::splat(non_digit_offset);
  vec minus_bytes = Isa::splat(minus_sign);

  SIMD_INLINE explicit lane_conversion(const char* position) : start(position) {
    std::memset(first + 56, ' ', 8);
    Isa::hold(zeros);
    Isa::hold(non_digit);
    Isa::hold(minus_bytes);
  }
  lane_conversion(const lane_conversion&) = delete;
  lane_conversion& operator=(const lane_conversion&) = delete;

  // Each lane of `lane` bytes of `words` holds the text that ends at a
  // token's terminator, its digits at the top: returns the digit values
  // with everything below the lane's highest byte that is not a digit
  // cleared, and all ones in `signs` where that byte is a "-" (a lane's top
  // byte is a digit, so such a lane is positive as a signed number). Where
  // no token has a "-" (`minus` false), `signs` is left as it is.
  template <int lane, bool minus>
  SIMD_INLINE vec clear_below_digits(vec words, vec& signs) const {
    const vec digits = Isa::sub_bytes(words, zeros);
    // Bit 7 is set in each byte that is not a digit, then in every byte
    // below the highest of them in its lane.
    vec below = Isa::add_saturated(digits, non_digit);
    below = Isa::either_bits(below, Isa::template down<lane, 1>(below));
    below = Isa::either_bits(below, Isa::template down<lane, 2>(below));
    if constexpr (lane == 8) below = Isa::either_bits(below, Isa::template down<lane, 4>(below));
    const vec cleared = Isa::top_bit_bytes(below);
    if constexpr (minus) {
      const vec before = Isa::but_not(cleared, Isa::template down<lane, 1>(cleared));
      signs = Isa::both_bits(before, Isa::equal(words, minus_bytes));
    }
    return Isa::but_not(digits, cleared);
  }

  // The values of tokens of one to four digits (three after a "-") whose
  // texts end at the top of the 32-bit lanes of `words`; where `minus` is
  // false, none has a "-".
  template <bool minus>
  SIMD_INLINE vec convert_short_words(vec words) const {
    vec signs;
    const vec values = Isa::hundreds(Isa::tens(clear_below_digits<4, minus>(words, signs)));
    if constexpr (!minus) return values;
    return Isa::negate_where(values, Isa::template positive_lanes<4>(signs));
  }

  // The values of `group` tokens of one to four digits (three after a "-"),
  // from the four bytes that end at each of `at`, in order.
  template <bool minus>
  SIMD_INLINE vec convert_short(const char* const* at) const {
    return convert_short_words<minus>(Isa::words4(at));
  }

  // The values of `group` tokens of one to eight digits (seven after a
  // "-"), from the eight bytes that end at each of `at`, in order. Two
  // vectors of words, in the order that ten_thousands combines them in.
  template <bool minus>
  SIMD_INLINE vec convert_long(const char* const* at) const {
    const char* a_at[group / 2];
    const char* b_at[group / 2];
    for (std::size_t k = 0; k < group / 2; ++k) {
      // Within each 128-bit half, a's two lanes and then b's two.
      a_at[k] = at[4 * (k / 2) + k % 2];
      b_at[k] = at[4 * (k / 2) + 2 + k % 2];
    }
    vec a_minus;
    vec b_minus;
    const vec a =
        Isa::hundreds(Isa::tens(clear_below_digits<8, minus>(Isa::words8(a_at), a_minus)));
    const vec b =
        Isa::hundreds(Isa::tens(clear_below_digits<8, minus>(Isa::words8(b_at), b_minus)));
    if constexpr (!minus) return Isa::ten_thousands(a, b);
    const vec signs = Isa::pack_lanes(Isa::template positive_lanes<8>(a_minus),
                                      Isa::template positive_lanes<8>(b_minus));
    return Isa::negate_where(Isa::ten_thousands(a, b), signs);
  }

  // Where the text of each of the next n tokens of `ends` starts, `bytes`
  // before its end, taken from `ends`: the lanes past its last end read the
  // window's last bytes.
  template <std::size_t n, int bytes>
  struct token_texts {
    const char* at[n];
    SIMD_INLINE token_texts(const char* base, std::uint64_t& ends) {
      for (const char*& a : at) {
        a = base + Isa::lowest_bit(ends) - bytes;
        ends &= ends - 1;
      }
    }
  };

  // Converts the next `group` tokens of `ends` from `base`, taking them from
  // it.
  template <bool wide, bool minus>
  SIMD_INLINE vec convert_group(const char* base, std::uint64_t& ends) const {
    const token_texts<group, wide ? 8 : 4> texts(base, ends);
    return wide ? convert_long<minus>(texts.at) : convert_short<minus>(texts.at);
  }

  // The values of the next group / 2 tokens of `ends`, of one to eight
  // digits, in one vector of words: stored with store_pairs.
  template <bool minus>
  SIMD_INLINE vec convert_half(const char* base, std::uint64_t& ends) const {
    const token_texts<group / 2, 8> texts(base, ends);
    vec a_minus;
    const vec a =
        Isa::hundreds(Isa::tens(clear_below_digits<8, minus>(Isa::words8(texts.at), a_minus)));
    if constexpr (!minus) return Isa::ten_thousands(a, a);
    const vec signs = Isa::template positive_lanes<8>(a_minus);
    return Isa::negate_where(Isa::ten_thousands(a, a), Isa::pack_lanes(signs, signs));
  }

  // The same for tokens of one to four digits (three after a "-"), in the
  // first half of a vector's lanes: stored with store_low_half.
  template <bool minus>
  SIMD_INLINE vec convert_short_half(const char* base, std::uint64_t& ends) const {
    const token_texts<group / 2, 4> texts(base, ends);
    return convert_short_words<minus>(Isa::half_words4(texts.at));
  }

  // Converts the next `tokens` tokens of `ends` into `values`, whatever the
  // number of its set bits, storing them all: groups, and a half group for
  // what is left.
  template <std::size_t tokens, bool wide, bool minus>
  SIMD_INLINE void convert_fixed(const char* base, std::uint64_t ends, std::int32_t* values) const {
    static_assert(tokens % group == 0 || tokens % group == group / 2);
    for (std::size_t g = 0; g + group <= tokens; g += group)
      Isa::store(values + g, convert_group<wide, minus>(base, ends));
    std::int32_t* const rest = values + tokens / group * group;
    if constexpr (tokens % group != 0 && wide)
      Isa::store_pairs(rest, convert_half<minus>(base, ends));
    if constexpr (tokens % group != 0 && !wide)
      Isa::store_low_half(rest, convert_short_half<minus>(base, ends));
  }

  // Converts the first `take` tokens of `ends` into values[0, take),
  // writing past `take` only below `room`: a fixed number of groups for the
  // common counts, so that how many the window holds is seldom a branch to
  // mispredict (a forest's weights and pairs, and a grid's marks). Where
  // `minus` is false, none of them has a "-".
  template <bool minus>
  SIMD_INLINE void convert_window(const char* base, std::uint64_t ends, bool wide, std::size_t take,
                                  std::size_t room, std::int32_t* values) const {
    if (!wide && take <= 20 && room >= 20) {
      convert_fixed<20, false, minus>(base, ends, values);
    } else if (!wide && take <= 24 && room >= 24) {
      convert_fixed<24, false, minus>(base, ends, values);
    } else if (take <= 12 && room >= 12) {
      convert_fixed<12, true, minus>(base, ends, values);
    } else if (take <= 24 && room >= 24) {
      convert_fixed<24, true, minus>(base, ends, values);
    } else {
      convert_some(base, ends, take, room, values);
    }
  }

  // Converts the first `take` tokens of `ends` into values[0, take), a
  // group at a time, writing past `take` only below `room`.
  SIMD_INLINE void convert_some(const char* base, std::uint64_t ends, std::size_t take,
                                std::size_t room, std::int32_t* values) const {
    for (std::size_t g = 0; g < take; g += group) {
      const vec v = convert_group<true, true>(base, ends);
      if (g + group <= room) {
        Isa::store(values + g, v);
        continue;
      }
      // The rest, fewer than a group, in stores of four, two and one.
      alignas(64) std::int32_t all[group];
      Isa::store(all, v);
      const std::size_t n = take - g;
      std::size_t k = 0;
      if constexpr (group > 4) {
        if ((n & 4) != 0) {
          std::memcpy(values + g, all, 4 * sizeof(std::int32_t));
          k = 4;
        }
      }
      if ((n & 2) != 0) {
        std::memcpy(values + g + k, all + k, 2 * sizeof(std::int32_t));
        k += 2;
      }
      if ((n & 1) != 0) values[g + k] = all[k];
      return;
    }
  }

  // The conversion of a window none of whose tokens has a minus sign where
  // `minus` is false; as operator().
  template <bool minus>
  SIMD_INLINE int convert_tokens(const char* p, const window<Isa>& text, const byte_classes& m,
                                 const window_tokens& w, int from, std::size_t take,
                                 std::int32_t* values, std::size_t room) {
    const bool wide = wider_than<minus>(m, from, 4);
    if (wide && wider_than<minus>(m, from, 8)) return -1;
    const char* base = p;
    if (p == start) {
      text.store(first + 64);
      base = first + 64;
    }
    convert_window<minus>(base, w.ends, wide, take, room, values);
    return last_end(w.ends, take, [](std::uint64_t x, std::size_t n) {
      if constexpr (requires { Isa::nth_set_bit(x, n); }) return Isa::nth_set_bit(x, n);
      return nth_set_bit(x, n);
    });
  }

  SIMD_INLINE int operator()(const char* p, const window<Isa>& text, const byte_classes& m,
                             const window_tokens& w, int from, std::size_t take,
                             std::int32_t* values, std::size_t room) {
    // Most texts have no negative values, or few: then neither the widths
    // nor the values look for signs.
    if ((m.minus & (~std::uint64_t{0} << from)) != 0)
      return convert_tokens<true>(p, text, m, w, from, take, values, room);
    return convert_tokens<false>(p, text, m, w, from, take, values, room);
  }
};

}  // namespace int_stream
