#include "int_stream/answer_packer.h"

#include "int_stream/cpu_features.h"
#include "int_stream/path_list.h"

#if defined(__x86_64__) && defined(SCAN_AVX512)
#include <immintrin.h>
#endif

namespace int_stream {

namespace {

void pack_portable(const std::int32_t* values, packed_answer* texts, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) texts[i] = pack_answer(values[i]);
}

#if defined(__x86_64__) && defined(SCAN_AVX512)

#if defined(__GNUC__) && !defined(__clang__)
// GCC 12's own AVX-512 headers pass undefined vectors through masked
// builtins and then warn that they may be used uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// AVX-512 F and BW with conflict detection (CD), for its count of leading
// zero bits: Skylake-X and Zen 4 on.
#define PACKER_AVX512_TARGET __attribute__((target("avx512f,avx512bw,avx512cd")))

// pack_answer of eight values at once, one to a 64-bit lane. The digits
// are found by the same steps as eight_digits, for the last eight digits,
// with the first two (0 to 21) apart; all ten go to nibbles, first digit
// lowest, and the leading zeros are shifted out, a lone 0 keeping its last.
PACKER_AVX512_TARGET __m512i pack_eight(__m256i values) {
  const __m512i value = _mm512_cvtepi32_epi64(values);
  const __mmask8 negative = _mm512_cmplt_epi64_mask(value, _mm512_setzero_si512());
  const __m512i v = _mm512_abs_epi64(value);  // at most 2^31
  // Division by multiplication and shift, exact for every v up to 2^31,
  // 10^8 - 1 and 99 in turn.
  const __m512i top = _mm512_srli_epi64(_mm512_mul_epu32(v, _mm512_set1_epi64(1441151881)), 57);
  const __m512i rest = _mm512_sub_epi64(v, _mm512_mul_epu32(top, _mm512_set1_epi64(100000000)));
  const __m512i high = _mm512_srli_epi64(_mm512_mul_epu32(rest, _mm512_set1_epi64(109951163)), 40);
  const __m512i low = _mm512_sub_epi64(rest, _mm512_mul_epu32(high, _mm512_set1_epi64(10000)));
  // Two groups of four digits, to 32-bit halves; each to two 16-bit
  // quarters of two digits; each to two bytes of one digit.
  __m512i x = _mm512_or_si512(high, _mm512_slli_epi64(low, 32));
  const __m512i hundreds = _mm512_srli_epi32(_mm512_mullo_epi32(x, _mm512_set1_epi32(10486)), 20);
  x = _mm512_or_si512(
      hundreds, _mm512_slli_epi32(
                    _mm512_sub_epi32(x, _mm512_mullo_epi32(hundreds, _mm512_set1_epi32(100))), 16));
  const __m512i tens = _mm512_srli_epi16(_mm512_mullo_epi16(x, _mm512_set1_epi16(103)), 10);
  const __m512i digits = _mm512_or_si512(
      tens,
      _mm512_slli_epi16(_mm512_sub_epi16(x, _mm512_mullo_epi16(tens, _mm512_set1_epi16(10))), 8));
  // The eight digit bytes to nibbles, as gather_nibbles does.
  __m512i g = _mm512_and_si512(_mm512_or_si512(digits, _mm512_srli_epi64(digits, 4)),
                               _mm512_set1_epi64(0x00FF00FF00FF00FF));
  g = _mm512_and_si512(_mm512_or_si512(g, _mm512_srli_epi64(g, 8)),
                       _mm512_set1_epi64(0x0000FFFF0000FFFF));
  g = _mm512_and_si512(_mm512_or_si512(g, _mm512_srli_epi64(g, 16)), _mm512_set1_epi64(0xFFFFFFFF));
  const __m512i top_tens = _mm512_srli_epi64(_mm512_mul_epu32(top, _mm512_set1_epi64(205)), 11);
  const __m512i top_units =
      _mm512_sub_epi64(top, _mm512_mul_epu32(top_tens, _mm512_set1_epi64(10)));
  const __m512i all = _mm512_or_si512(_mm512_or_si512(top_tens, _mm512_slli_epi64(top_units, 4)),
                                      _mm512_slli_epi64(g, 8));
  // Leading zero digits: the zero nibbles below the lowest set bit, the
  // last digit's nibble (bit 36) counted as set.
  const __m512i marked = _mm512_or_si512(all, _mm512_set1_epi64(std::int64_t{1} << 36));
  const __m512i lowest = _mm512_and_si512(marked, _mm512_sub_epi64(_mm512_setzero_si512(), marked));
  const __m512i zero_bits = _mm512_sub_epi64(_mm512_set1_epi64(63), _mm512_lzcnt_epi64(lowest));
  const __m512i skip = _mm512_andnot_si512(_mm512_set1_epi64(3), zero_bits);  // 4 per digit
  const __m512i count = _mm512_sub_epi64(_mm512_set1_epi64(10), _mm512_srli_epi64(skip, 2));
  const __m512i text = _mm512_or_si512(_mm512_srlv_epi64(all, skip), _mm512_slli_epi64(count, 56));
  return _mm512_mask_or_epi64(text, negative, text, _mm512_set1_epi64(INT64_MIN));
}

PACKER_AVX512_TARGET void pack_avx512(const std::int32_t* values, packed_answer* texts,
                                      std::size_t count) {
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + i));
    _mm512_storeu_si512(texts + i, pack_eight(eight));
  }
  pack_portable(values + i, texts + i, count - i);
}

#endif

using paths_here = path_list<packer_path, 2>;

paths_here find_paths() {
  paths_here paths;
#if defined(__x86_64__) && defined(SCAN_AVX512)
  if (has_avx512_cd()) paths.add({"avx512", pack_avx512});
#endif
  paths.add({"portable", pack_portable});
  return paths;
}

}  // namespace

std::span<const packer_path> supported_packer_paths() {
  static const paths_here found = find_paths();
  return found.all();
}

answer_packer best_answer_packer() {
  static const answer_packer best = supported_packer_paths().front().pack;
  return best;
}

}  // namespace int_stream
