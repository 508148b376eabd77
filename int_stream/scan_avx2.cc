// The scanner's AVX2 kernel.
#include <immintrin.h>

#include <bit>
#include <cstring>

#include "int_stream/scan_kernels.h"
#include "int_stream/scan_windows.h"
#include "simd/targets.h"

#define SCAN_AVX2_TARGET SIMD_TARGET(SIMD_AVX2_FEATURES)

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

// Whether a token from byte `from` of a window classified as `m` has nine
// digits or more, or a "-" and eight: the conversion below reads eight
// bytes, a sign among them. The scalar conversion takes such a window.
inline bool has_long_token(const byte_classes& m, int from) {
  const std::uint64_t two = m.digit & (m.digit >> 1);  // bit i: digits at i and i + 1
  const std::uint64_t four = two & (two >> 2);
  const std::uint64_t eight = four & (four >> 4);
  return (((eight & (m.digit >> 8)) | ((eight >> 1) & m.minus)) & bits_from(from)) != 0;
}

// The positions of the next four set bits of `ends`, lowest first, taken
// from it: 64 for each that is not there.
struct four_ends {
  std::uint64_t at[4];
};
SCAN_AVX2_TARGET four_ends next_four(std::uint64_t& ends) {
  four_ends f;
  for (std::uint64_t& t : f.at) {
    t = _tzcnt_u64(ends);
    ends = _blsr_u64(ends);
  }
  return f;
}

// The eight bytes that end just before each of four ends, read from
// `base`, as the lanes of one vector.
SCAN_AVX2_TARGET __m256i load_four(const char* base, const four_ends& f) {
  auto word = [&](int i) {
    std::int64_t bytes = 0;
    std::memcpy(&bytes, base + f.at[i] - 8, 8);
    return bytes;
  };
  return _mm256_set_epi64x(word(3), word(2), word(1), word(0));
}

// The values of the four tokens whose text ends at the top of each lane of
// `words`: one to eight digits, after a "-" or whitespace (inside the lane
// where there are fewer than eight digits). Each lane's bytes below the
// highest byte that is not a digit are cleared, and that byte, if a "-",
// negates the value; the digits are then combined in pairs, quads and
// octets.
SCAN_AVX2_TARGET __m128i convert_four(__m256i words) {
  const __m256i digits = _mm256_sub_epi8(words, _mm256_set1_epi8('0'));
  // Bit 7 of each byte that is not a digit, then of every byte below the
  // highest of them in its lane.
  const __m256i others =
      _mm256_and_si256(_mm256_adds_epu8(digits, _mm256_set1_epi8(0x76)), _mm256_set1_epi8(-128));
  __m256i below = _mm256_or_si256(others, _mm256_srli_epi64(others, 8));
  below = _mm256_or_si256(below, _mm256_srli_epi64(below, 16));
  below = _mm256_or_si256(below, _mm256_srli_epi64(below, 32));
  const __m256i token =
      _mm256_andnot_si256(_mm256_cmpgt_epi8(_mm256_setzero_si256(), below), digits);
  const __m256i quads = _mm256_madd_epi16(_mm256_maddubs_epi16(token, _mm256_set1_epi16(0x010A)),
                                          _mm256_set1_epi32(0x10064));
  const __m256i octets = _mm256_add_epi64(_mm256_mul_epu32(quads, _mm256_set1_epi64x(10000)),
                                          _mm256_srli_epi64(quads, 32));
  // The byte just before the digits, where it is a "-": all ones in the
  // lane (a lane's top byte is a digit, so the lane is positive as a
  // signed number until then), and x -> (x ^ -1) + 1 = -x.
  const __m256i before = _mm256_andnot_si256(_mm256_srli_epi64(below, 8), below);
  const __m256i minus = _mm256_and_si256(before, _mm256_cmpeq_epi8(words, _mm256_set1_epi8('-')));
  const __m256i sign = _mm256_cmpgt_epi64(minus, _mm256_setzero_si256());
  const __m256i values = _mm256_sub_epi64(_mm256_xor_si256(octets, sign), sign);
  // The low half of each lane, in order.
  return _mm256_castsi256_si128(
      _mm256_permutevar8x32_epi32(values, _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0)));
}

// Converts `groups` groups of four tokens, whatever the number of set
// bits in `ends`, into values[0, 4 * groups): the lanes past the last end
// read the window's last eight bytes, and their values are stored past the
// count.
template <std::size_t groups>
SCAN_AVX2_TARGET void convert_groups(const char* base, std::uint64_t ends, std::int32_t* values) {
  for (std::size_t g = 0; g < 4 * groups; g += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(values + g),
                     convert_four(load_four(base, next_four(ends))));
}

}  // namespace

// The window's tokens converted four at a time: each token's eight bytes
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
  alignas(32) char first[8 + 64];
  std::memset(first, ' ', 8);
  // A window steps on only when it lies wholly before `end`, so `p` stays
  // before it.
  while (p < end) {
    // Both loads stay inside the block's padding; the NUL at its end stops
    // the scan there.
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const char* base = p;
    if (p == position) {
      _mm256_store_si256(reinterpret_cast<__m256i*>(first + 8), low);
      _mm256_store_si256(reinterpret_cast<__m256i*>(first + 40), high);
      base = first + 8;
    }
    const byte_classes m = classify_avx2(low, high);
    if (has_long_token(m, state.done)) {
      if (!take_window_copy(p, m, state, values, max, count)) break;
      continue;
    }
    const window_tokens w = find_tokens(m, state);
    const auto found = static_cast<std::size_t>(std::popcount(w.ends));
    const std::size_t take = found < max - count ? found : max - count;
    std::uint64_t ends = w.ends;
    // A fixed number of groups for the common counts, so that how many
    // tokens the window holds is seldom a branch to mispredict: one for
    // the tokens of a forest, one for those of a grid.
    if (found <= 12 && count + 12 <= max) {
      convert_groups<3>(base, ends, values + count);
    } else if (found <= 24 && count + 24 <= max) {
      convert_groups<6>(base, ends, values + count);
    } else {
      for (std::size_t g = 0; g < take; g += 4) {
        const __m128i four = convert_four(load_four(base, next_four(ends)));
        if (count + g + 4 <= max) {
          _mm_storeu_si128(reinterpret_cast<__m128i*>(values + count + g), four);
        } else {
          alignas(16) std::int32_t rest[4];
          _mm_store_si128(reinterpret_cast<__m128i*>(rest), four);
          const std::size_t n = take - g;  // 1 to 3
          values[count + g] = rest[0];
          if (n > 1) values[count + g + 1] = rest[1];
          if (n > 2) values[count + g + 2] = rest[2];
        }
      }
    }
    count += take;
    // The end of the last token taken.
    std::uint64_t taken = w.ends;
    for (std::size_t k = take; k < found; ++k)
      taken ^= std::uint64_t{1} << (63 - std::countl_zero(taken));
    const int last = take == 0 ? 0 : 63 - std::countl_zero(taken);
    if (!next_window(p, w, state, take, last, count == max)) break;
  }
  position = p;
  return count;
}

}  // namespace int_stream
