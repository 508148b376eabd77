// The scanner's AVX-512 kernel.
#include <immintrin.h>

#include <bit>
#include <cstring>

#include "int_stream/scan_kernels.h"
#include "int_stream/scan_windows.h"
#include "simd/byte_table.h"
#include "simd/targets.h"

#if defined(__GNUC__) && !defined(__clang__)
// GCC 12's own AVX-512 headers pass undefined vectors through masked
// builtins and then warn that they may be used uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#define SCAN_AVX512_TARGET SIMD_TARGET(SIMD_AVX512_FEATURES)

namespace int_stream {

namespace {

// The constants that classify a window's bytes, made once before the loop.
struct avx512_classes {
  __m512i blank, tab, five, zero, ten, dash;
};

SCAN_AVX512_TARGET avx512_classes make_avx512_classes() {
  avx512_classes c{_mm512_set1_epi8(' '), _mm512_set1_epi8('\t'), _mm512_set1_epi8(5),
                   _mm512_set1_epi8('0'), _mm512_set1_epi8(10),   _mm512_set1_epi8('-')};
#if defined(__GNUC__)
  // Left to itself, the compiler builds each of these again inside the
  // loop, two instructions every window, rather than keep it in one of the
  // 32 vector registers; that cost a tenth of the scan. An empty asm hides
  // their values, so they are made here once. (Hiding the loop's other
  // constants as well measured slower: they then lived on the stack.)
  asm("" : "+v"(c.blank), "+v"(c.tab), "+v"(c.five), "+v"(c.zero), "+v"(c.ten), "+v"(c.dash));
#endif
  return c;
}

SCAN_AVX512_TARGET byte_classes classify_avx512(__m512i v, const avx512_classes& c) {
  const __mmask64 space = _mm512_cmpeq_epi8_mask(v, c.blank) |
                          _mm512_cmplt_epu8_mask(_mm512_sub_epi8(v, c.tab), c.five);
  const __mmask64 digit = _mm512_cmplt_epu8_mask(_mm512_sub_epi8(v, c.zero), c.ten);
  const __mmask64 minus = _mm512_cmpeq_epi8_mask(v, c.dash);
  return {space, digit, minus};
}

constexpr simd::byte_table index_table([](int k) { return k; });
constexpr simd::byte_table lane_token_table([](int k) { return k / 8; });  // lane i: token i
constexpr simd::byte_table lane_offset_table([](int k) { return k % 8 - 8; });

}  // namespace

// The window's tokens converted eight at a time: their positions gathered
// in order by byte compression, each token's digits moved to the top of a
// 64-bit lane by a byte permute, then combined in pairs, quads and octets
// by multiply-adds.
SCAN_AVX512_TARGET std::size_t scan_avx512(const char*& position, const char* end,
                                           std::int32_t* values, std::size_t max) {
  // The position, the state and the count are locals whose addresses never
  // escape, so that they stay in registers: the next window's load waits on
  // the position.
  const char* p = position;
  const __m512i index = _mm512_load_si512(index_table.bytes);
  const __m512i lane_token = _mm512_load_si512(lane_token_table.bytes);
  const __m512i lane_offset = _mm512_load_si512(lane_offset_table.bytes);
  const __m512i zeros = _mm512_set1_epi8('0');
  const __m512i tens = _mm512_set1_epi16(0x010A);       // bytes 10, 1
  const __m512i hundreds = _mm512_set1_epi32(0x10064);  // words 100, 1
  const __m512i ten_thousands = _mm512_set1_epi64(10000);
  const avx512_classes classes = make_avx512_classes();
  std::size_t count = 0;
  window_state state;
  // A window steps on only when it lies wholly before `end`, so `p` stays
  // before it.
  while (p < end) {
    // The padding lets a whole window be loaded; the NUL at the end stops
    // the scan there.
    const __m512i v = _mm512_loadu_si512(p);
    const byte_classes m = classify_avx512(v, classes);
    const window_tokens w = find_tokens(m, state);
    const auto found = static_cast<std::size_t>(std::popcount(w.ends));
    const std::size_t take = found < max - count ? found : max - count;
    const __m512i ends_at = _mm512_maskz_compress_epi8(w.ends, index);
    const __m512i digits_at = _mm512_maskz_compress_epi8(first_digits(w, m), index);
    const __mmask64 taken = take == 64 ? ~__mmask64{0} : (__mmask64{1} << take) - 1;
    // Nine digits or more: the scalar conversion takes this window.
    if (_mm512_mask_cmpgt_epu8_mask(taken, _mm512_sub_epi8(ends_at, digits_at),
                                    _mm512_set1_epi8(8)) != 0) {
      if (!take_window_copy(p, m, state, values, max, count)) break;
      continue;
    }
    const std::uint64_t negatives = _pext_u64(m.minus, w.starts);  // bit i: token i
    const __m512i digit_values = _mm512_sub_epi8(v, zeros);
    for (std::size_t g = 0; g < take; g += 8) {
      const __m512i tokens = _mm512_add_epi8(lane_token, _mm512_set1_epi8(static_cast<char>(g)));
      // Lane byte j takes the byte 8 - j before the token's end, or 0 where
      // that lies before its first digit.
      const __m512i from = _mm512_add_epi8(_mm512_permutexvar_epi8(tokens, ends_at), lane_offset);
      const __mmask64 keep =
          _mm512_cmpge_epi8_mask(from, _mm512_permutexvar_epi8(tokens, digits_at));
      const __m512i digits = _mm512_maskz_permutexvar_epi8(keep, from, digit_values);
      const __m512i quads = _mm512_madd_epi16(_mm512_maddubs_epi16(digits, tens), hundreds);
      __m512i octets =
          _mm512_add_epi64(_mm512_mul_epu32(quads, ten_thousands), _mm512_srli_epi64(quads, 32));
      octets = _mm512_mask_sub_epi64(octets, static_cast<__mmask8>(negatives >> g),
                                     _mm512_setzero_si512(), octets);
      const std::size_t in_group = take - g < 8 ? take - g : 8;
      _mm512_mask_cvtepi64_storeu_epi32(values + count + g,
                                        static_cast<__mmask8>((1U << in_group) - 1), octets);
    }
    count += take;
    const int last =
        take == 0 ? 0 : std::countr_zero(_pdep_u64(std::uint64_t{1} << (take - 1), w.ends));
    if (!next_window(p, w, state, take, last, count == max)) break;
  }
  position = p;
  return count;
}

}  // namespace int_stream
