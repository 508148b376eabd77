// The scanner's AVX2 kernel.
#include <immintrin.h>

#include <bit>
#include <cstring>

#include "int_stream/scan_kernels.h"
#include "int_stream/scan_windows.h"
#include "simd/targets.h"

#define SCAN_AVX2_TARGET SIMD_TARGET(SIMD_AVX2_FEATURES)
// For the kernel's helpers, which the compiler would otherwise leave as
// calls that pass vectors through memory.
#define SCAN_AVX2_INLINE [[gnu::always_inline]] inline SCAN_AVX2_TARGET

namespace int_stream {

namespace {

// The bytes of `x` from `lo` to lo + span, as unsigned bytes: those where
// min(x - lo, span) == x - lo.
SCAN_AVX2_TARGET __m256i in_range(__m256i x, char lo, char span) {
  const __m256i d = _mm256_sub_epi8(x, _mm256_set1_epi8(lo));
  return _mm256_cmpeq_epi8(_mm256_min_epu8(d, _mm256_set1_epi8(span)), d);
}

// One bit per byte of a 256-bit lane of booleans.
SCAN_AVX2_TARGET std::uint64_t bits(__m256i low, __m256i high) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
         std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32;
}

SCAN_AVX2_TARGET byte_classes classify_avx2(__m256i low, __m256i high) {
  const __m256i blank = _mm256_set1_epi8(' ');
  const __m256i dash = _mm256_set1_epi8('-');
  return {bits(_mm256_or_si256(_mm256_cmpeq_epi8(low, blank), in_range(low, '\t', 4)),
               _mm256_or_si256(_mm256_cmpeq_epi8(high, blank), in_range(high, '\t', 4))),
          bits(in_range(low, '0', 9), in_range(high, '0', 9)),
          bits(_mm256_cmpeq_epi8(low, dash), _mm256_cmpeq_epi8(high, dash))};
}

// How long the tokens from byte `from` of a window classified as `m` are,
// as the conversions below need to know: a conversion that reads w bytes
// takes tokens of up to w digits, and of up to w - 1 after a "-".
struct token_widths {
  bool over_four;   // five digits or more, or a "-" and four
  bool over_eight;  // nine or more, or a "-" and eight
};

inline token_widths measure_tokens(const byte_classes& m, int from) {
  const std::uint64_t two = m.digit & (m.digit >> 1);  // bit i: digits at i and i + 1
  const std::uint64_t four = two & (two >> 2);
  const std::uint64_t eight = four & (four >> 4);
  const std::uint64_t fresh = bits_from(from);
  return {(((four & (m.digit >> 4)) | ((four >> 1) & m.minus)) & fresh) != 0,
          (((eight & (m.digit >> 8)) | ((eight >> 1) & m.minus)) & fresh) != 0};
}

// The positions of the next `n` set bits of `ends`, lowest first, taken
// from it: 64 for each that is not there.
template <std::size_t n>
struct next_ends {
  std::uint64_t at[n];
};
template <std::size_t n>
SCAN_AVX2_INLINE next_ends<n> take_ends(std::uint64_t& ends) {
  next_ends<n> e;
  for (std::uint64_t& t : e.at) {
    t = _tzcnt_u64(ends);
    ends = _blsr_u64(ends);
  }
  return e;
}

// The eight bytes that end just before each of four ends, read from
// `base`, as the lanes of one vector, the first lowest.
SCAN_AVX2_INLINE __m256i load_words(const char* base, std::uint64_t a, std::uint64_t b,
                                    std::uint64_t c, std::uint64_t d) {
  auto word = [&](std::uint64_t at) {
    std::int64_t bytes = 0;
    std::memcpy(&bytes, base + at - 8, 8);
    return bytes;
  };
  return _mm256_set_epi64x(word(d), word(c), word(b), word(a));
}

// `x` moved down by `bytes` bytes within each lane of `lane` bytes.
template <int lane, int bytes>
SCAN_AVX2_INLINE __m256i down(__m256i x) {
  if constexpr (lane == 8) return _mm256_srli_epi64(x, 8 * bytes);
  return _mm256_srli_epi32(x, 8 * bytes);
}

// The tokens whose text ends at the top of each lane of `lane` (4 or 8)
// bytes of `words`, after a "-" or whitespace (inside the lane where the
// digits do not fill it): each lane's bytes from its highest byte that is
// not a digit down are cleared, leaving digit values; and that byte where
// it is a "-", as all ones (a lane's top byte is a digit, so its lane is
// then positive as a signed number).
struct lane_tokens {
  __m256i digits;
  __m256i minus;
};

template <int lane>
SCAN_AVX2_INLINE lane_tokens clear_below_digits(__m256i words) {
  const __m256i digits = _mm256_sub_epi8(words, _mm256_set1_epi8('0'));
  // Bit 7 is set in each byte that is not a digit, then in every byte below
  // the highest of them in its lane.
  __m256i below = _mm256_adds_epu8(digits, _mm256_set1_epi8(0x76));
  below = _mm256_or_si256(below, down<lane, 1>(below));
  below = _mm256_or_si256(below, down<lane, 2>(below));
  if constexpr (lane == 8) below = _mm256_or_si256(below, down<lane, 4>(below));
  const __m256i cleared = _mm256_cmpgt_epi8(_mm256_setzero_si256(), below);
  const __m256i before = _mm256_andnot_si256(down<lane, 1>(cleared), cleared);
  return {_mm256_andnot_si256(cleared, digits),
          _mm256_and_si256(before, _mm256_cmpeq_epi8(words, _mm256_set1_epi8('-')))};
}

// Digits (values 0 to 9, the first lowest) combined in pairs and then in
// quads, in each 32-bit lane.
SCAN_AVX2_INLINE __m256i combine_quads(__m256i digits) {
  return _mm256_madd_epi16(_mm256_maddubs_epi16(digits, _mm256_set1_epi16(0x010A)),
                           _mm256_set1_epi32(0x10064));
}

// Four tokens on the way to their values: in each 64-bit lane, the value
// of the token's first four digits (of eight, zeros first) in the low half
// and of its last four in the high half; and all ones in the lanes of the
// negative tokens.
struct quads_and_signs {
  __m256i quads;
  __m256i signs;
};

// The tokens of one to eight digits (seven after a "-") whose text ends at
// the top of each 64-bit lane of `words`.
SCAN_AVX2_INLINE quads_and_signs convert_quads(__m256i words) {
  const lane_tokens t = clear_below_digits<8>(words);
  return {combine_quads(t.digits), _mm256_cmpgt_epi64(t.minus, _mm256_setzero_si256())};
}

// The values of tokens whose quads and signs `a` and `b` hold, in 32-bit
// lanes, a's first two, b's first two, a's last two, b's last two: the
// quads narrowed to 16 bits (each is below 10^4) and combined in octets, and
// x -> (x ^ -1) + 1 = -x where negative.
SCAN_AVX2_INLINE __m256i combine_octets(const quads_and_signs& a, const quads_and_signs& b) {
  const __m256i octets = _mm256_madd_epi16(_mm256_packus_epi32(a.quads, b.quads),
                                           _mm256_set1_epi32(0x00012710));  // words 10^4, 1
  const __m256i signs = _mm256_packs_epi32(a.signs, b.signs);
  return _mm256_sub_epi32(_mm256_xor_si256(octets, signs), signs);
}

// The values of the eight tokens that end at `e`, in order.
SCAN_AVX2_INLINE __m256i convert_eight(const char* base, const next_ends<8>& e) {
  return combine_octets(convert_quads(load_words(base, e.at[0], e.at[1], e.at[4], e.at[5])),
                        convert_quads(load_words(base, e.at[2], e.at[3], e.at[6], e.at[7])));
}

// The values of the next four, in order.
SCAN_AVX2_INLINE __m128i convert_four(const char* base, std::uint64_t& ends) {
  const next_ends<4> e = take_ends<4>(ends);
  const quads_and_signs q = convert_quads(load_words(base, e.at[0], e.at[1], e.at[2], e.at[3]));
  return _mm256_castsi256_si128(
      _mm256_permute4x64_epi64(combine_octets(q, q), _MM_SHUFFLE(3, 1, 2, 0)));
}

// The values of eight tokens of one to four digits (three after a "-")
// that end at `e`, in order, from the four bytes before each end, one to a
// 32-bit lane.
SCAN_AVX2_INLINE __m256i convert_eight_short(const char* base, const next_ends<8>& e) {
  auto word = [&](std::uint64_t at) {
    std::int32_t bytes = 0;
    std::memcpy(&bytes, base + at - 4, 4);
    return bytes;
  };
  const __m256i words =
      _mm256_setr_epi32(word(e.at[0]), word(e.at[1]), word(e.at[2]), word(e.at[3]), word(e.at[4]),
                        word(e.at[5]), word(e.at[6]), word(e.at[7]));
  const lane_tokens t = clear_below_digits<4>(words);
  const __m256i quads = combine_quads(t.digits);
  const __m256i signs = _mm256_cmpgt_epi32(t.minus, _mm256_setzero_si256());
  return _mm256_sub_epi32(_mm256_xor_si256(quads, signs), signs);
}

// Converts the next 8 * eights tokens of `ends`, all short enough for
// convert_eight_short, into `values`, as convert_fixed does.
template <std::size_t eights>
SCAN_AVX2_INLINE void convert_fixed_short(const char* base, std::uint64_t ends,
                                          std::int32_t* values) {
  for (std::size_t g = 0; g < eights; ++g)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(values + 8 * g),
                        convert_eight_short(base, take_ends<8>(ends)));
}

// Converts the next 8 * eights + 4 * fours tokens of `ends` into `values`,
// whatever the number of its set bits: the lanes past the last end read the
// window's last eight bytes, and their values are stored past the count.
template <std::size_t eights, std::size_t fours>
SCAN_AVX2_INLINE void convert_fixed(const char* base, std::uint64_t ends, std::int32_t* values) {
  for (std::size_t g = 0; g < eights; ++g)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(values + 8 * g),
                        convert_eight(base, take_ends<8>(ends)));
  if (fours != 0)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(values + 8 * eights), convert_four(base, ends));
}

// Converts the first `take` (at least 1) tokens of `ends` into
// values[0, take), eight at a time, writing past `take` only below `room`;
// returns the end of the last.
SCAN_AVX2_TARGET int convert_some(const char* base, std::uint64_t ends, std::size_t take,
                                  std::size_t room, std::int32_t* values) {
  for (std::size_t g = 0;; g += 8) {
    const next_ends<8> e = take_ends<8>(ends);
    const __m256i eight = convert_eight(base, e);
    if (g + 8 <= room) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(values + g), eight);
      if (g + 8 >= take) return static_cast<int>(e.at[take - 1 - g]);
      continue;
    }
    // The rest, 1 to 7 values, in stores of four, two and one.
    std::int32_t* at = values + g;
    std::size_t n = take - g;
    __m128i part = _mm256_castsi256_si128(eight);
    if (n >= 4) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at), part);
      part = _mm256_extracti128_si256(eight, 1);
      at += 4;
      n -= 4;
    }
    if (n >= 2) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(at), part);
      part = _mm_srli_si128(part, 8);
      at += 2;
      n -= 2;
    }
    if (n == 1) *at = _mm_cvtsi128_si32(part);
    return static_cast<int>(e.at[take - 1 - g]);
  }
}

}  // namespace

// The window's tokens converted eight at a time: each token's eight bytes
// that end at its terminator, loaded straight from the text into a lane,
// so that its digits lie at the lane's top.
SCAN_AVX2_TARGET std::size_t scan_avx2(const char*& position, const char* end, std::int32_t* values,
                                       std::size_t max) {
  // In registers, as in scan_avx512.
  const char* p = position;
  std::size_t count = 0;
  window_state state;
  // The first window, after eight spaces: the bytes before `position` may
  // lie outside the block, and a token that ends within eight bytes of it
  // is read from here. After it, the eight bytes before any window are the
  // text before it.
  alignas(32) char first[32 + 64];
  std::memset(first + 24, ' ', 8);
  // A window steps on only when it lies wholly before `end`, so `p` stays
  // before it.
  while (p < end) {
    // Both loads stay inside the block's padding; the NUL at its end stops
    // the scan there.
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const char* base = p;
    if (p == position) {
      _mm256_store_si256(reinterpret_cast<__m256i*>(first + 32), low);
      _mm256_store_si256(reinterpret_cast<__m256i*>(first + 64), high);
      base = first + 32;
    }
    const byte_classes m = classify_avx2(low, high);
    const token_widths widths = measure_tokens(m, state.done);
    if (widths.over_eight) {
      if (!take_window_copy(p, m, state, values, max, count)) break;
      continue;
    }
    const window_tokens w = find_tokens(m, state);
    const auto found = static_cast<std::size_t>(std::popcount(w.ends));
    const std::size_t take = found < max - count ? found : max - count;
    // A fixed number of tokens for the common counts, so that how many the
    // window holds is seldom a branch to mispredict: a forest's weights and
    // pairs, and a grid's marks.
    int last = found == 0 ? 0 : 63 - std::countl_zero(w.ends);
    if (!widths.over_four && found <= 24 && count + 24 <= max) {
      convert_fixed_short<3>(base, w.ends, values + count);
    } else if (found <= 12 && count + 12 <= max) {
      convert_fixed<1, 1>(base, w.ends, values + count);
    } else if (found <= 24 && count + 24 <= max) {
      convert_fixed<3, 0>(base, w.ends, values + count);
    } else if (take > 0) {
      last = convert_some(base, w.ends, take, max - count, values + count);
    }
    count += take;
    if (!next_window(p, w, state, take, last, count == max)) break;
  }
  position = p;
  return count;
}

}  // namespace int_stream
