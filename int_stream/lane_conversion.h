// SPDX-License-Identifier: MIT
// The conversion of a window's tokens for every instruction set without
// byte compression, written once over their primitives (lane_primitives,
// scan_primitives.h): each token's text, the bytes that end at its
// terminator, loaded straight into a vector lane of its own, so that its digits lie at the lane's
// top; then whatever lies below its first digit cleared, and the digits combined in pairs, quads
// and octets by multiply-adds. Lanes of 4, 8 or 16 bytes, the narrowest that the window's longest
// token fits; a token of more than sixteen characters from its last sixteen digits, where those
// before them are zeros. A Conversion for scan_windows (scan_loop.h); it is its own, beside
// AVX-512's, because these sets can neither squeeze bytes nor permute them across a vector, and
// load each token's bytes instead.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "int_stream/scan_constants.h"
#include "int_stream/scan_loop.h"
#include "int_stream/scan_primitives.h"
#include "int_stream/window_classes.h"
#include "int_stream/window_tokens.h"
#include "simd/byte_table.h"
#include "simd/target_region.h"

namespace int_stream {

template <lane_primitives Isa>
struct lane_conversion {
  using vec = typename Isa::vec;
  // Tokens converted at once: one vector of 32-bit values.
  static constexpr std::size_t group = Isa::width / 4;

  // The byte constants (scan_constants.h).
  SIMD_INLINE static vec zeros() { return constant<Isa>(zero_bytes); }
  SIMD_INLINE static vec non_digit() { return constant<Isa>(non_digit_bytes); }
  SIMD_INLINE static vec minuses() { return constant<Isa>(minus_bytes); }

  // Each lane of `lane` (4 or 8) bytes of `words` holds the text that ends
  // at a token's terminator, its digits at the top: returns the bytes less
  // '0',
  // and sets `cleared` to all ones in the lane's highest byte that is not a
  // digit and every byte below it.
  template <int lane>
  SIMD_INLINE vec digit_values(vec words, vec& cleared) const {
    const vec digits = Isa::sub_bytes(words, zeros());
    // Bit 7 is set in each byte that is not a digit, then in every byte
    // below the highest of them in its lane.
    vec below = Isa::add_saturated(digits, non_digit());
    below = Isa::bit_or(below, Isa::template down<lane, 1>(below));
    below = Isa::bit_or(below, Isa::template down<lane, 2>(below));
    if constexpr (lane == 8) below = Isa::bit_or(below, Isa::template down<lane, 4>(below));
    cleared = Isa::top_bit_bytes(below);
    return digits;
  }

  // All ones where a lane's byte just below its digits is a "-": the only
  // "-" whose byte above is not cleared, since a lane's top byte is a
  // digit.
  template <int lane>
  SIMD_INLINE vec minus_signs(vec words, vec cleared) const {
    return Isa::but_not(Isa::equal(words, minuses()), Isa::template down<lane, 1>(cleared));
  }

  // The values of tokens of one to four characters whose texts end at the
  // top of the 32-bit lanes of `words`; where `minus` is false, none has a
  // "-". (A lane of signs is positive as a signed number where its token
  // has a "-": its top byte, a digit, is never one.)
  template <bool minus>
  SIMD_INLINE vec convert_short_words(vec words) const {
    vec cleared;
    const vec digits = digit_values<4>(words, cleared);
    const vec values = Isa::hundreds(Isa::tens(Isa::but_not(digits, cleared)));
    if constexpr (!minus) return values;
    return Isa::negate_where(values,
                             Isa::template positive_lanes<4>(minus_signs<4>(words, cleared)));
  }

  // Tokens of one to eight characters whose texts end at the top of the
  // 64-bit lanes of `words`, each as two 32-bit halves of four digits; and
  // in `signs`, where minus is true, a lane positive as a signed number
  // where the token has a "-".
  template <bool minus>
  SIMD_INLINE vec long_quads(vec words, vec& signs) const {
    vec cleared;
    const vec digits = digit_values<8>(words, cleared);
    if constexpr (minus) signs = minus_signs<8>(words, cleared);
    return Isa::hundreds(Isa::tens(Isa::but_not(digits, cleared)));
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

  // The values of the next `group` tokens of `ends` from `base`, of up to
  // `lane` characters (4 or 8), in order, taking them from `ends`. Lanes of
  // eight come in two vectors of words, in the order that ten_thousands
  // combines them in.
  template <int lane, bool minus>
  SIMD_INLINE vec convert_group(const char* base, std::uint64_t& ends) const {
    const token_texts<group, lane> texts(base, ends);
    if constexpr (lane == 4) {
      return convert_short_words<minus>(Isa::words4(texts.at));
    } else {
      const char* a_at[group / 2];
      const char* b_at[group / 2];
      for (std::size_t k = 0; k < group / 2; ++k) {
        // Within each 128-bit half, a's two lanes and then b's two.
        a_at[k] = texts.at[4 * (k / 2) + k % 2];
        b_at[k] = texts.at[4 * (k / 2) + 2 + k % 2];
      }
      vec a_minus;
      vec b_minus;
      const vec a = long_quads<minus>(Isa::words8(a_at), a_minus);
      const vec b = long_quads<minus>(Isa::words8(b_at), b_minus);
      if constexpr (!minus) return Isa::ten_thousands(a, b);
      const vec signs = Isa::pack_lanes(Isa::template positive_lanes<8>(a_minus),
                                        Isa::template positive_lanes<8>(b_minus));
      return Isa::negate_where(Isa::ten_thousands(a, b), signs);
    }
  }

  // The same for the next group / 2 tokens, in the first half of a
  // vector's lanes for lanes of four (stored with store_low_half), and for
  // lanes of eight as store_pairs stores them.
  template <int lane, bool minus>
  SIMD_INLINE vec convert_half(const char* base, std::uint64_t& ends) const {
    const token_texts<group / 2, lane> texts(base, ends);
    if constexpr (lane == 4) {
      return convert_short_words<minus>(Isa::half_words4(texts.at));
    } else {
      vec a_minus;
      const vec a = long_quads<minus>(Isa::words8(texts.at), a_minus);
      if constexpr (!minus) return Isa::ten_thousands(a, a);
      const vec signs = Isa::template positive_lanes<8>(a_minus);
      return Isa::negate_where(Isa::ten_thousands(a, a), Isa::pack_lanes(signs, signs));
    }
  }

  // Lane masks by loads from a table: from keep + 16 + n on, all ones
  // over the last n bytes of sixteen (none for n up to 0, all for n from
  // 16 to 160).
  struct lane_masks {
    alignas(64) unsigned char keep[32 + 160];
    constexpr lane_masks() : keep() {
      for (int k = 32; k < 32 + 160; ++k) keep[k] = 0xFF;
    }
  };
  static constexpr lane_masks masks{};

  // Where the wide conversion finds its tokens' signs: nowhere (the window
  // has no "-"), among each lane's kept bytes (every token of at most
  // sixteen characters, its sign after whitespace), or in the window's bits
  // (any token, a sign glued to the digits before it or more than sixteen
  // bytes before its end among them).
  enum class wide_signs { none, in_lanes, from_bits };

  // Where the text of each of the next `group` tokens of `ends` starts,
  // sixteen bytes before its end, and the mask of the bytes after the end
  // before it (or, for the window's first, after `last_end`), which hold
  // only whitespace, a sign and the token; and, where signs come from the
  // bits, bit k set where token k ends at a bit of `negative_ends`. Takes
  // them from `ends`.
  template <wide_signs signs>
  struct wide_texts {
    const char* at[group];
    const char* keep[group];
    std::uint32_t negative = 0;
    SIMD_INLINE wide_texts(const char* base, std::uint64_t& ends, std::ptrdiff_t& last_end,
                           std::uint64_t negative_ends) {
      for (std::size_t k = 0; k < group; ++k) {
        const auto end = static_cast<std::ptrdiff_t>(Isa::lowest_bit(ends));
        ends &= ends - 1;
        at[k] = base + end - 16;
        keep[k] = reinterpret_cast<const char*>(masks.keep) + 16 + (end - last_end - 1);
        last_end = end;
        if constexpr (signs == wide_signs::from_bits)
          negative |= static_cast<std::uint32_t>((negative_ends >> (end & 63)) & 1) << k;
      }
    }
  };

  // The values of the next `group` tokens, as wide_texts finds them, in
  // order: the value of each is that of its last sixteen bytes, where the
  // mask keeps its digits; and in `bad` bit k set where token k is out of
  // the 32-bit range. Four vectors of lanes of sixteen bytes, vector j
  // holding tokens j, j + 4 and so on (one to each 128-bit part), so that
  // the values combined from them come out in order; the signs as `signs`
  // says.
  template <wide_signs signs>
  SIMD_INLINE vec convert_wide_group(const wide_texts<signs>& texts, std::uint64_t& bad) const {
    static constexpr std::size_t per_vector = Isa::width / 16;
    vec quads[4];
    vec sums[4];
    for (std::size_t j = 0; j < 4; ++j) {
      const char* at[per_vector];
      const char* keep[per_vector];
      for (std::size_t k = 0; k < per_vector; ++k) {
        at[k] = texts.at[j + 4 * k];
        keep[k] = texts.keep[j + 4 * k];
      }
      const vec words = Isa::words16(at);
      const vec kept = Isa::words16(keep);
      // The token's digits, its whitespace and sign (negative less '0')
      // made 0, and the bytes before them.
      const vec digits = Isa::no_negative_bytes(Isa::bit_and(Isa::sub_bytes(words, zeros()), kept));
      // Per lane, its four groups of four digits, each below 2^14.
      quads[j] = Isa::hundreds(Isa::tens(digits));
      if constexpr (signs == wide_signs::in_lanes)
        sums[j] = Isa::byte_sums(Isa::bit_and(Isa::equal(words, minuses()), kept));
    }
    // Per token, its first and its last eight digits.
    const vec ab = Isa::ten_thousands(quads[0], quads[1]);
    const vec cd = Isa::ten_thousands(quads[2], quads[3]);
    const vec high = Isa::evens(ab, cd);
    // Below 2^32 wherever `high` is 21 or less.
    const vec magnitude = Isa::add32(Isa::mul32(high, Isa::splat32(100000000)), Isa::odds(ab, cd));
    vec negative = Isa::splat32(0);
    if constexpr (signs == wide_signs::in_lanes) {
      // The sums of each lane's sign bytes, gathered as the digits are.
      const vec s_ab = Isa::ten_thousands(sums[0], sums[1]);
      const vec s_cd = Isa::ten_thousands(sums[2], sums[3]);
      negative =
          Isa::greater32(Isa::bit_or(Isa::evens(s_ab, s_cd), Isa::odds(s_ab, s_cd)), negative);
    }
    if constexpr (signs == wide_signs::from_bits) {
      negative = Isa::greater32(
          Isa::bit_and(Isa::splat32(texts.negative), constant<Isa>(lane_bit_bytes)), negative);
    }
    // Only values of 2100000000 or more (their first digits 21 or more)
    // need the whole check: 2147483647, or 2147483648 after a "-".
    bad = 0;
    if (Isa::lane_bits32(Isa::greater32(high, Isa::splat32(20))) != 0) [[unlikely]] {
      const vec limit = Isa::sub32(Isa::splat32(0x7FFFFFFF), negative);
      bad = Isa::lane_bits32(
          Isa::bit_or(Isa::greater32(high, Isa::splat32(21)), Isa::above32(magnitude, limit)));
    }
    if constexpr (signs == wide_signs::none) return magnitude;
    return Isa::negate_where(magnitude, negative);
  }

  // Stores the first n (below `group`) values of `v` at `to`, and nothing
  // past them: by one masked store where the set has one, else in stores
  // of four, two and one.
  SIMD_INLINE static void store_some(std::int32_t* to, vec v, std::size_t n) {
    if constexpr (stores_first<Isa>) {
      Isa::store_first(to, v, n);
    } else {
      alignas(64) std::int32_t all[group];
      Isa::store(all, v);
      std::size_t k = 0;
      if constexpr (group > 4) {
        if ((n & 4) != 0) {
          std::memcpy(to, all, 4 * sizeof(std::int32_t));
          k = 4;
        }
      }
      if ((n & 2) != 0) {
        std::memcpy(to + k, all + k, 2 * sizeof(std::int32_t));
        k += 2;
      }
      if ((n & 1) != 0) to[k] = all[k];
    }
  }

  // Converts the next `tokens` tokens of `ends` (of up to `lane`
  // characters, 4 or 8) into `values`, whatever the number of its set
  // bits, storing them all: groups, and a half group for what is left.
  template <std::size_t tokens, int lane, bool minus>
  SIMD_INLINE void convert_fixed(const char* base, std::uint64_t ends, std::int32_t* values) const {
    static_assert(tokens % group == 0 || tokens % group == group / 2);
    for (std::size_t g = 0; g + group <= tokens; g += group)
      Isa::store(values + g, convert_group<lane, minus>(base, ends));
    std::int32_t* const rest = values + tokens / group * group;
    if constexpr (tokens % group != 0 && lane == 8)
      Isa::store_pairs(rest, convert_half<lane, minus>(base, ends));
    if constexpr (tokens % group != 0 && lane == 4)
      Isa::store_low_half(rest, convert_half<lane, minus>(base, ends));
  }

  // Converts the first `take` tokens of `ends`, of up to `lane` characters
  // (4 or 8), into values[0, take), writing past `take` only below `room`:
  // a fixed number of groups for the common counts, so that how many the
  // window holds is seldom a branch to mispredict (a forest's weights and
  // pairs, and a grid's marks).
  template <int lane, bool minus>
  SIMD_INLINE void convert_narrow(const char* base, std::uint64_t ends, std::size_t take,
                                  std::size_t room, std::int32_t* values) const {
    static constexpr std::size_t fewest = lane == 4 ? 24 : 12;
    static constexpr std::size_t most = lane == 4 ? 32 : 16;
    if (take <= fewest && room >= fewest)
      return convert_fixed<fewest, lane, minus>(base, ends, values);
    if (take <= most && room >= most) return convert_fixed<most, lane, minus>(base, ends, values);
    for (std::size_t g = 0; g < take; g += group) {
      const vec v = convert_group<lane, minus>(base, ends);
      if (g + group > room) return store_some(values + g, v, take - g);
      Isa::store(values + g, v);
    }
  }

  // convert_narrow, looking for signs only where `minus` says that the
  // window may have one.
  template <int lane>
  SIMD_INLINE void convert_narrow_either(bool minus, const char* base, std::uint64_t ends,
                                         std::size_t take, std::size_t room,
                                         std::int32_t* values) const {
    if (minus) {
      convert_narrow<lane, true>(base, ends, take, room, values);
    } else {
      convert_narrow<lane, false>(base, ends, take, room, values);
    }
  }

  // The same for tokens whose values lie in their last sixteen digits, the
  // first of which may have started `open` bytes before the window, their
  // signs found as `signs` says (from the bits where they end at
  // `negative_ends`), returning how many of them it took: all, or those
  // before the first out of range.
  template <wide_signs signs>
  SIMD_INLINE std::size_t convert_wide(const char* base, int open, std::uint64_t ends,
                                       std::size_t take, std::size_t room, std::int32_t* values,
                                       std::uint64_t negative_ends = 0) const {
    using texts = wide_texts<signs>;
    std::ptrdiff_t last_end = -1 - open;
    std::uint64_t bad = 0;  // bit k: token k is out of range
    std::uint64_t in_group = 0;
    const vec first =
        convert_wide_group<signs>(texts(base, ends, last_end, negative_ends), in_group);
    if (room >= group) {
      Isa::store(values, first);
    } else {
      store_some(values, first, take);
    }
    bad = in_group;
    if (take <= 8 && room >= 8) {
      // Commonly a window of long tokens holds five to eight: as many
      // groups as eight make, whatever the count.
      if constexpr (group < 8) {
        Isa::store(values + group,
                   convert_wide_group<signs>(texts(base, ends, last_end, negative_ends), in_group));
        bad |= in_group << group;
      }
    } else {
      for (std::size_t g = group; g < take; g += group) {
        const vec v =
            convert_wide_group<signs>(texts(base, ends, last_end, negative_ends), in_group);
        bad |= in_group << g;
        if (g + group > room) {
          store_some(values + g, v, take - g);
          break;
        }
        Isa::store(values + g, v);
      }
    }
    bad &= take >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << take) - 1;
    return bad == 0 ? take : static_cast<std::size_t>(std::countr_zero(bad));
  }

  // The bits of the window's bytes equal to those of `bytes`.
  SIMD_INLINE static std::uint64_t bytes_equal(const window<Isa>& text, vec bytes) {
    typename Isa::mask e[window<Isa>::vectors];
    for (std::size_t k = 0; k < window<Isa>::vectors; ++k) e[k] = Isa::equal(text.vector[k], bytes);
    return Isa::bits(e);
  }

  // Lanes of four characters where no token has more (`five`, from the
  // runs of five from each byte, and `crossing`, the open token's, say
  // none has) and the window has more than twelve, since lanes of four pay
  // where they fill more vectors than lanes of eight would; else of eight
  // where none has more. Converts them and returns true, or returns false.
  // The tests or-ed as bits, with no branch between them; bit() makes
  // each an integer, as clang-tidy asks of an operand of |.
  SIMD_INLINE bool convert_narrow_lanes(std::uint64_t five, std::uint64_t nine, int crossing,
                                        bool minus, const char* p, std::uint64_t ends,
                                        std::size_t take, std::size_t room,
                                        std::int32_t* values) const {
    const auto bit = [](bool b) { return static_cast<unsigned>(b); };
    const bool skip_fours = (bit(five != 0) | bit(crossing > 4) | bit(take <= 12)) != 0;
    const bool past_eight = (bit(nine != 0) | bit(crossing > 8)) != 0;
    if (!skip_fours) {
      convert_narrow_either<4>(minus, p, ends, take, room, values);
      return true;
    }
    if (!past_eight) {
      convert_narrow_either<8>(minus, p, ends, take, room, values);
      return true;
    }
    return false;
  }

  // Three tiers (scan_loop.h): the first takes the windows whose runs of
  // token bytes fit lanes of eight, as ordinary text's do; the second those whose
  // runs fit lanes of sixteen and whose signs lie among each lane's kept
  // bytes; the third any window.
  static constexpr int tiers = 3;

  // It keeps nothing from window to window, so that it is made again at any
  // window as at the scan's start.
  lane_conversion() = default;
  lane_conversion(const char* /*p*/, const char* /*start*/) {}

  template <int tier>
  SIMD_INLINE std::size_t take_window(const char* p, const window<Isa>& /*text*/,
                                      const window_masks& m, const window_carry& before,
                                      std::uint64_t t, std::uint64_t ends, std::size_t take,
                                      std::int32_t* values, std::size_t room) const {
    if constexpr (tier == 2) {
      return take_any(p, m, before, ends, take, values, room);
    } else {
      return take_runs<tier>(p, m, before, t, ends, take, values, room);
    }
  }

  // The first two tiers, by the runs of token bytes.
  template <int tier>
  SIMD_INLINE std::size_t take_runs(const char* p, const window_masks& m,
                                    const window_carry& before, std::uint64_t t, std::uint64_t ends,
                                    std::size_t take, std::int32_t* values,
                                    std::size_t room) const {
    // Most windows' runs of token bytes `t` are their tokens, the one that
    // the window before left open, its last `open` bytes, ending here (if
    // it does) after countr_one(t) more bytes. A run is never shorter than
    // the tokens in it, so lanes that its length fits hold them, glued
    // signs and all.
    const int open = std::countl_one(before.token);
    const int crossing = open + std::countr_one(t);
    // Most texts have no negative values, or few: then the values look for
    // no signs. A token of up to sixteen characters that started in the
    // window before has its sign in that window's last sixteen bytes.
    const bool minus = (m.sign | (before.sign >> 48)) != 0;
    // Runs of 5, 9 and 17 token bytes from each byte on.
    const std::uint64_t four = runs_of<4>(t);
    const std::uint64_t eight = four & (four >> 4);
    if (convert_narrow_lanes(four & (t >> 4), eight & (t >> 8), crossing, minus, p, ends, take,
                             room, values))
      return take;
    if constexpr (tier == 0) return 0;  // none, for the next tier
    const std::uint64_t sixteen = eight & (eight >> 8);
    const std::uint64_t longer = sixteen & (t >> 16);
    if (longer != 0 || crossing > 16) [[unlikely]]
      return 0;
    if (!minus) return convert_wide<wide_signs::none>(p, open, ends, take, room, values);
    // Lanes of sixteen find a token's sign among its bytes after the end
    // before it, where no sign is glued to a digit, here or in the window
    // before (where the open token may start).
    const std::uint64_t glued =
        (m.sign & ((m.digit << 1) | (before.token >> 63))) | (before.sign & (before.token << 1));
    if (glued != 0) [[unlikely]]
      return 0;
    return convert_wide<wide_signs::in_lanes>(p, open, ends, take, room, values);
  }

  // Any window, where the runs of token bytes may not be its tokens: where
  // a sign is glued to the digits before it, here or in the token that the
  // window before left open, it joins two tokens in one run, and a run may
  // be longer than sixteen. Each token is measured again as its digits and
  // the sign before them; one of more than sixteen characters is taken
  // from its last sixteen digits where ends_within_sixteen takes it, and
  // the scalar path reads the others, with all after them. The signs of
  // wide lanes come from the window's bits, since a glued sign lies before
  // its lane's kept bytes and a long token's before its lane.
  SIMD_INLINE std::size_t take_any(const char* p, const window_masks& m, const window_carry& before,
                                   std::uint64_t ends, std::size_t take, std::int32_t* values,
                                   std::size_t room) const {
    const std::uint64_t d = m.digit;
    const int open = open_length(before);
    const int crossing = open + std::countr_one(d);
    const std::uint64_t four = runs_of<4>(d);
    const std::uint64_t eight = four & (four >> 4);
    const std::uint64_t five = (four & (d >> 4)) | (m.sign & (four >> 1));
    const std::uint64_t nine = (eight & (d >> 8)) | (m.sign & (eight >> 1));
    // A token of up to eight characters that started in the window before
    // has its sign in that window's last eight bytes.
    const bool minus = (m.sign | (before.sign >> 56)) != 0;
    if (convert_narrow_lanes(five, nine, crossing, minus, p, ends, take, room, values)) return take;
    const std::uint64_t sixteen = eight & (eight >> 8);
    if ((sixteen & (d >> 16)) != 0 || crossing > 16) {
      const std::uint64_t within =
          ends_within_sixteen(p, d, before, ends, bytes_equal(window<Isa>(p), zeros()));
      const auto whole = static_cast<std::size_t>(std::popcount(within));
      if (whole < take) take = whole;
    }
    // The ends of the tokens with a "-", found from the window's bits, the
    // open token's from its first byte.
    const bool open_minus = before.sign != 0 && open_signed(before) &&
                            static_cast<unsigned char>(p[-open]) == minus_sign;
    if (m.sign == 0 && !open_minus)
      return convert_wide<wide_signs::none>(p, open, ends, take, room, values);
    const std::uint64_t negative_ends =
        token_ends_after(d, bytes_equal(window<Isa>(p), minuses()), open_minus);
    return convert_wide<wide_signs::from_bits>(p, open, ends, take, room, values, negative_ends);
  }
};

}  // namespace int_stream
