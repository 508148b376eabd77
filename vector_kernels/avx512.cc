// SPDX-License-Identifier: MIT
// The kernels of AVX-512, 512 bits: the generic answer packer built over
// its primitives, eight answers at a time, and two kernels of its own,
// since AVX-512 can gather and squeeze bytes itself: the scanner's
// conversion, which gathers each window's tokens (their ends and first
// digits in order by byte compression, each token's digits moved to the top
// of lanes of its own by a byte permute from this window and the one before:
// sixteen tokens in 32-bit lanes where none has more than eight digits,
// else eight in 64-bit lanes; then combined in pairs, quads and octets by
// multiply-adds), and the run writer, which makes whole runs of text by
// byte permutes and squeezes out the gaps by byte compression.
#include "vector_kernels/kernel_headers.h"

#if SIMD_FOR_X86_64
#include <immintrin.h>

#if defined(__GNUC__) && !defined(__clang__)
// GCC 12's own AVX-512 headers pass undefined vectors through masked
// builtins and then warn that they may be used uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

SIMD_BEGIN_TARGET(SIMD_AVX512_TARGET)
#include "simd/avx512.h"
#include "vector_kernels/every_job.h"

#if defined(SIMD_KERNELS_SCAN)  // the scanner's own conversion
namespace int_stream {

namespace {

// Places in a window as bytes: the window's own from 0 to 63, and those of
// the window before it from -64 to -1, which a two-table permute of this
// window and that one reads as its indices 64 to 127.
constexpr simd::byte_table index_table([](int k) { return k; });
constexpr simd::byte_table after_index_table([](int k) { return k + 64; });
// Lanes of eight bytes, 64-bit lane i for token i, and of four, 32-bit
// lane i for token i: lane byte j takes the byte `lane` - j before its
// token's end.
constexpr simd::byte_table lane_token_table([](int k) { return k / 8; });
constexpr simd::byte_table lane_offset_table([](int k) { return k % 8 - 8; });
constexpr simd::byte_table short_token_table([](int k) { return k / 4; });
constexpr simd::byte_table short_offset_table([](int k) { return k % 4 - 4; });

// A Conversion for scan_windows (scan_loop.h), sixteen or eight tokens at
// a time. It is its own, beside lane_conversion.h, because byte
// compression gathers a window's tokens in two instructions where the other
// sets load each one; it reads the same tokens, those that find_tokens and
// ends_within_sixteen (window_tokens.h) leave it. Two tiers: the first
// takes the windows whose tokens have at most sixteen digits, the second
// any window.
struct permute_conversion {
  static constexpr int tiers = 2;

  __m512i index = _mm512_load_si512(index_table.bytes);
  __m512i after_index = _mm512_load_si512(after_index_table.bytes);
  __m512i lane_token = _mm512_load_si512(lane_token_table.bytes);
  __m512i lane_offset = _mm512_load_si512(lane_offset_table.bytes);
  __m512i short_token = _mm512_load_si512(short_token_table.bytes);
  __m512i short_offset = _mm512_load_si512(short_offset_table.bytes);
  __m512i four = _mm512_set1_epi8(4);
  __m512i zeros = _mm512_set1_epi8(static_cast<char>(digit_range.first));
  __m512i tens = _mm512_set1_epi16(0x010A);       // bytes 10, 1
  __m512i hundreds = _mm512_set1_epi32(0x10064);  // words 100, 1
  __m512i ten_thousands = _mm512_set1_epi64(10000);
  __m512i eight = _mm512_set1_epi8(8);
  // The window before: its bytes less '0' (spaces before the first window),
  // and the first digit of each of its runs of digits.
  __m512i last_values = _mm512_set1_epi8(static_cast<char>(' ' - '0'));
  std::uint64_t last_firsts = 0;

  // The byte constants held in registers: the compiler would build them
  // again for every window.
  permute_conversion() {
    simd::avx512::hold(zeros);
    simd::avx512::hold(eight);
    simd::avx512::hold(four);
  }

  // As a scan that started at `start` has it at the window at `p`: what it
  // keeps of the window before is made from that window's bytes. Its first
  // digits are taken as if no run of digits went on into it from the window
  // before it: where one did and it is that window's last run, the window is
  // all digits, and the token that it holds runs through a whole window,
  // which no tier takes wherever it began.
  permute_conversion(const char* p, const char* start) : permute_conversion() {
    if (p == start) return;
    last_values = _mm512_sub_epi8(_mm512_loadu_si512(p - 64), zeros);
    const std::uint64_t digit = _mm512_cmplt_epu8_mask(last_values, _mm512_set1_epi8(10));
    last_firsts = digit & ~(digit << 1);
  }

  // Each 32-bit lane's four bytes, up to the byte in `from` of the lane's
  // top byte and from `first` on, 0 in place of those before: their value
  // as digits.
  SIMD_INLINE __m512i quads(__m512i values, __m512i from, __m512i first) const {
    const __mmask64 keep = _mm512_cmpge_epi8_mask(from, first);
    const __m512i digits = _mm512_maskz_permutex2var_epi8(keep, values, from, last_values);
    return _mm512_madd_epi16(_mm512_maddubs_epi16(digits, tens), hundreds);
  }

  // The values of the next 16 tokens from g on, of up to four digits each
  // (or where `eight_digits`, up to eight), in 32-bit lanes, negated where
  // `negatives` says.
  template <bool eight_digits>
  SIMD_INLINE __m512i short_values(__m512i values, __m512i ends_at, __m512i firsts_at,
                                   std::size_t g, __mmask64 negatives) const {
    const __m512i tokens = _mm512_add_epi8(short_token, _mm512_set1_epi8(static_cast<char>(g)));
    // Lane byte j takes the byte 4 - j before the token's end.
    const __m512i from = _mm512_add_epi8(_mm512_permutexvar_epi8(tokens, ends_at), short_offset);
    const __m512i first = _mm512_permutexvar_epi8(tokens, firsts_at);
    __m512i value = quads(values, from, first);
    if constexpr (eight_digits) {
      // The four digits before those, times 10^4.
      value = _mm512_add_epi32(value,
                               _mm512_mullo_epi32(quads(values, _mm512_sub_epi8(from, four), first),
                                                  _mm512_set1_epi32(10000)));
    }
    return _mm512_mask_sub_epi32(value, static_cast<__mmask16>(negatives >> g),
                                 _mm512_setzero_si512(), value);
  }

  // Each 64-bit lane's eight bytes, up to the byte in `from` of the lane's
  // top byte (byte places, as above, one for each byte of the lane) and
  // from `first` on, 0 in place of those before: their value as digits.
  SIMD_INLINE __m512i octets(__m512i values, __m512i from, __m512i first) const {
    const __mmask64 keep = _mm512_cmpge_epi8_mask(from, first);
    const __m512i digits = _mm512_maskz_permutex2var_epi8(keep, values, from, last_values);
    const __m512i quads = _mm512_madd_epi16(_mm512_maddubs_epi16(digits, tens), hundreds);
    return _mm512_add_epi64(_mm512_mul_epu32(quads, ten_thousands), _mm512_srli_epi64(quads, 32));
  }

  template <int tier>
  SIMD_INLINE std::size_t take_window(const char* p, const window<simd::avx512>& text,
                                      const window_masks& m, const window_carry& before,
                                      std::uint64_t /*token*/, std::uint64_t ends, std::size_t take,
                                      std::int32_t* values, std::size_t room) {
    const __m512i values_now = _mm512_sub_epi8(text.vector[0], zeros);
    // The first digit of each run of digits, which every token has one of;
    // the run that the window before left open started at that window's
    // last first digit.
    const std::uint64_t continued = ((before.token & ~before.sign) >> 63);
    const std::uint64_t firsts = m.digit & ~((m.digit << 1) | continued);
    const auto open_first = static_cast<char>(-1 - std::countl_zero(last_firsts));
    last_firsts = firsts;
    const __m512i ends_at = _mm512_maskz_compress_epi8(ends, index);
    // Byte i: the first digit of the token that ends at ends_at's byte i,
    // with the open run's shifted in first where there is one.
    const __m512i firsts_at = _mm512_permutex2var_epi8(
        _mm512_set1_epi8(open_first),
        _mm512_sub_epi8(after_index, _mm512_set1_epi8(static_cast<char>(continued))),
        _mm512_maskz_compress_epi8(firsts, index));
    const __mmask64 in_take = _bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(take));
    // Tokens of more than eight digits take a second octet of digits, the
    // last sixteen digits of a longer one where ends_within_sixteen takes
    // it, and the scalar path reads the others.
    const __m512i lengths = _mm512_sub_epi8(ends_at, firsts_at);
    const bool wide = _mm512_mask_cmpgt_epu8_mask(in_take, lengths, eight) != 0;
    std::size_t whole = take;
    if (wide) {
      const __mmask64 too_long =
          _mm512_mask_cmpgt_epu8_mask(in_take, lengths, _mm512_add_epi8(eight, eight));
      if (too_long != 0) {
        if constexpr (tier == 0) {
          // Those before the first, the next tier taking the window again.
          whole = static_cast<std::size_t>(std::countr_zero(too_long));
        } else {
          const std::uint64_t within = ends_within_sixteen(
              p, m.digit, before, ends, _mm512_cmpeq_epi8_mask(values_now, _mm512_setzero_si512()));
          const auto fit = static_cast<std::size_t>(std::popcount(within));
          if (fit < whole) whole = fit;
        }
      }
    }
    // Token i is negative where the byte before its first digit is a "-":
    // looked for only where the window has a sign, or the last 17 bytes of
    // the one before, where a token of up to sixteen digits that ends here
    // may have its sign; in the second tier, where a longer one may have it
    // further back, anywhere in that window.
    __mmask64 negatives = 0;
    if ((m.sign | (before.sign >> (tier == 0 ? 47 : 0))) != 0) {
      negatives = _mm512_cmpeq_epi8_mask(
          _mm512_permutex2var_epi8(values_now, _mm512_sub_epi8(firsts_at, _mm512_set1_epi8(1)),
                                   last_values),
          _mm512_set1_epi8(static_cast<char>(minus_sign - digit_range.first)));
    }
    if (!wide) {
      // Tokens of up to eight digits, sixteen at a time: in one lane of
      // four digits each where none has more.
      const bool short_only = _mm512_mask_cmpgt_epu8_mask(in_take, lengths, four) == 0;
      for (std::size_t g = 0; g < whole; g += 16) {
        const __m512i value =
            short_only ? short_values<false>(values_now, ends_at, firsts_at, g, negatives)
                       : short_values<true>(values_now, ends_at, firsts_at, g, negatives);
        // A whole vector where there is room for it: this processor stores
        // a masked one more slowly.
        if (g + 16 <= room)
          _mm512_storeu_si512(values + g, value);
        else
          _mm512_mask_storeu_epi32(
              values + g,
              static_cast<__mmask16>(_bzhi_u32(0xFFFF, static_cast<unsigned>(whole - g))), value);
      }
      last_values = values_now;
      return whole;
    }
    // Tokens of more digits, eight at a time, in 64-bit lanes: their last
    // sixteen digits.
    std::uint64_t out_of_range = 0;
    for (std::size_t g = 0; g < whole; g += 8) {
      const __m512i tokens = _mm512_add_epi8(lane_token, _mm512_set1_epi8(static_cast<char>(g)));
      // Lane byte j takes the byte 8 - j before the token's end.
      const __m512i from = _mm512_add_epi8(_mm512_permutexvar_epi8(tokens, ends_at), lane_offset);
      const __m512i first = _mm512_permutexvar_epi8(tokens, firsts_at);
      // And the eight digits before those, times 10^8: below 2^64.
      __m512i value =
          _mm512_add_epi64(octets(values_now, from, first),
                           _mm512_mul_epu32(octets(values_now, _mm512_sub_epi8(from, eight), first),
                                            _mm512_set1_epi64(100000000)));
      const auto negative = static_cast<__mmask8>(negatives >> g);
      const __m512i limit = _mm512_mask_blend_epi64(negative, _mm512_set1_epi64(2147483647),
                                                    _mm512_set1_epi64(2147483648));
      out_of_range |= std::uint64_t{_mm512_cmpgt_epu64_mask(value, limit)} << g;
      value = _mm512_mask_sub_epi64(value, negative, _mm512_setzero_si512(), value);
      if (g + 8 <= room)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(values + g), _mm512_cvtepi64_epi32(value));
      else
        _mm512_mask_cvtepi64_storeu_epi32(
            values + g, static_cast<__mmask8>(_bzhi_u32(0xFF, static_cast<unsigned>(whole - g))),
            value);
    }
    last_values = values_now;
    if (out_of_range == 0) return whole;
    const auto fine = static_cast<std::size_t>(std::countr_zero(out_of_range));
    return fine < whole ? fine : whole;
  }
};

}  // namespace

// The scanner's kernel gathers the tokens itself.
template <>
struct scan_conversion<simd::avx512> {
  using type = permute_conversion;
};

}  // namespace int_stream

#else  // the answers' own run writer
namespace subtree_sums {

namespace {

// Four answers to a vector, one to each 128-bit part: byte b of part s
// is code b of answer First + s, the low nibble (from `low`, table index
// below 64) or the high one (from `high`, index 64 and up) of its byte
// b / 2.
template <int First>
constexpr simd::byte_table code_source([](int k) {
  const int b = k % 16;
  return (b % 2 == 0 ? 0 : 64) + 8 * (First + k / 16) + b / 2;
});
// The byte of each part's answer that holds its size.
template <int First>
constexpr simd::byte_table size_source([](int k) { return 8 * (First + k / 16) + 7; });
constexpr simd::byte_table place_in_part([](int k) { return k % 16; });

// The texts of four answers, their codes made bytes by a byte permute and
// then text by a table lookup, and the parts' unused ends squeezed out by
// byte compression: stored at `out`, up to 64 bytes on; returns their end.
template <int First>
SIMD_INLINE char* put_four(char* out, __m512i text, __m512i low, __m512i high, __m512i chars) {
  const __m512i codes =
      _mm512_permutex2var_epi8(low, _mm512_load_si512(code_source<First>.bytes), high);
  const __m512i sizes = _mm512_permutexvar_epi8(_mm512_load_si512(size_source<First>.bytes), text);
  const __mmask64 keep = _mm512_cmplt_epu8_mask(_mm512_load_si512(place_in_part.bytes), sizes);
  _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(keep, _mm512_shuffle_epi8(chars, codes)));
  return out + std::popcount(keep);
}

}  // namespace

// The run writer: eight answers at a time, in two vectors of four 128-bit
// parts each, each squeezed into whole text by byte compression, which the
// other sets lack. Each group's eight answers are loaded straight into the
// lanes of one vector, after one vector test that all eight queries name
// slots of the table, with no trip through memory (PERFORMANCE.md has what
// the other ways cost). The next group's answers are loaded before this
// group is written, so that their cache misses wait beside its writing,
// not after it.
template <>
struct own_run_writer<simd::avx512> {
  static answers_written write(char* out, std::span<const packed_answer> table,
                               std::span<const std::int32_t> queries, const answer_chars& bytes) {
    const std::int32_t* const run = queries.data();
    const std::size_t count = queries.size();
    const __m512i chars = simd::avx512::broadcast16(bytes.bytes);
    const char separator = bytes.bytes[space_code];
    const __m512i nibble = _mm512_set1_epi8(0x0F);
    const __m512i slots = _mm512_set1_epi32(static_cast<int>(table.size()));
    const packed_answer* const answers = table.data();
    // Whether the eight queries from `at` all name slots of the table.
    const auto in_table = [&](std::size_t at) {
      const __m512i x =
          _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(run + at)));
      return _mm512_mask_cmplt_epu32_mask(0xFF, x, slots) == 0xFF;
    };
    // Their answers, one to each 64-bit lane.
    const auto look_up = [&](std::size_t at) {
      const std::int32_t* q = run + at;
      return _mm512_set_epi64(
          static_cast<long long>(answers[q[7]]), static_cast<long long>(answers[q[6]]),
          static_cast<long long>(answers[q[5]]), static_cast<long long>(answers[q[4]]),
          static_cast<long long>(answers[q[3]]), static_cast<long long>(answers[q[2]]),
          static_cast<long long>(answers[q[1]]), static_cast<long long>(answers[q[0]]));
    };
    std::size_t i = 0;
    if (count >= 8 && in_table(0)) {
      __m512i text = look_up(0);
      for (;;) {
        // The next group's loads start before this group is written.
        const bool next = i + 16 <= count && in_table(i + 8);
        const __m512i coming = next ? look_up(i + 8) : text;
        if (_mm512_testn_epi64_mask(text, text) != 0) break;  // one not rendered yet
        const __m512i low = _mm512_and_si512(text, nibble);
        const __m512i high = _mm512_and_si512(_mm512_srli_epi16(text, 4), nibble);
        out = put_four<0>(out, text, low, high, chars);
        out = put_four<4>(out, text, low, high, chars);
        i += 8;
        if (!next) break;
        text = coming;
      }
    }
    // The rest, and a group that stopped early, one at a time.
    for (; i < count; ++i) {
      const packed_answer text = answer_in(table, queries[i]);
      if (text == 0) break;
      out = put_packed_answer(out, text, separator);
    }
    return {out, i};
  }
};

// The run writer passes over its own where its form has drifted.
static_assert(writes_own_runs<simd::avx512>);

}  // namespace subtree_sums
#endif

SIMD_BUILD_EVERY_JOB(simd::avx512);
// The optional primitives that it has: a kernel passes over one whose
// form has drifted from its concept's without a word.
static_assert(int_stream::selects_bits<simd::avx512> && int_stream::holds_vectors<simd::avx512> &&
              subtree_sums::counts_leading_zeros<simd::avx512>);
SIMD_END_TARGET
#endif
