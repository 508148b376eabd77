// The AVX-512 kernels of the subtree-sum answers: the packer and the run
// writer.
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>

#include "int_stream/digits.h"
#include "simd/byte_table.h"
#include "simd/targets.h"
#include "subtree_sums/answer_kernels.h"

#if defined(__GNUC__) && !defined(__clang__)
// GCC 12's own AVX-512 headers pass undefined vectors through masked
// builtins and then warn that they may be used uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#define ANSWERS_AVX512_TARGET SIMD_TARGET(SIMD_AVX512_FEATURES)

namespace subtree_sums {

namespace {

using int_stream::by_hundred;
using int_stream::by_hundred_million;
using int_stream::by_ten;
using int_stream::by_ten_thousand;

// pack_answer of eight values at once, one to a 64-bit lane. The digits
// are found by the same steps as eight_digits, for the last eight digits,
// with the first two (0 to 21) apart; all ten go to nibbles, first digit
// lowest, and the leading zeros are shifted out, a lone 0 keeping its last.
ANSWERS_AVX512_TARGET __m512i pack_eight(__m256i values) {
  const __m512i value = _mm512_cvtepi32_epi64(values);
  const __mmask8 negative = _mm512_cmplt_epi64_mask(value, _mm512_setzero_si512());
  const __m512i v = _mm512_abs_epi64(value);  // at most 2^31
  // Division by multiplication and shift (digits.h): by 10^8, then 10^4.
  const __m512i top =
      _mm512_srli_epi64(_mm512_mul_epu32(v, _mm512_set1_epi64(by_hundred_million.multiplier)),
                        by_hundred_million.shift);
  const __m512i rest = _mm512_sub_epi64(v, _mm512_mul_epu32(top, _mm512_set1_epi64(100000000)));
  const __m512i high = _mm512_srli_epi64(
      _mm512_mul_epu32(rest, _mm512_set1_epi64(by_ten_thousand.multiplier)), by_ten_thousand.shift);
  const __m512i low = _mm512_sub_epi64(rest, _mm512_mul_epu32(high, _mm512_set1_epi64(10000)));
  // Two groups of four digits, to 32-bit halves; each to two 16-bit
  // quarters of two digits; each to two bytes of one digit.
  __m512i x = _mm512_or_si512(high, _mm512_slli_epi64(low, 32));
  const __m512i hundreds = _mm512_srli_epi32(
      _mm512_mullo_epi32(x, _mm512_set1_epi32(static_cast<int>(by_hundred.multiplier))),
      by_hundred.shift);
  x = _mm512_or_si512(
      hundreds, _mm512_slli_epi32(
                    _mm512_sub_epi32(x, _mm512_mullo_epi32(hundreds, _mm512_set1_epi32(100))), 16));
  const __m512i tens = _mm512_srli_epi16(
      _mm512_mullo_epi16(x, _mm512_set1_epi16(static_cast<short>(by_ten.multiplier))),
      by_ten.shift);
  const __m512i digits = _mm512_or_si512(
      tens,
      _mm512_slli_epi16(_mm512_sub_epi16(x, _mm512_mullo_epi16(tens, _mm512_set1_epi16(10))), 8));
  // The eight digit bytes to nibbles, as gather_nibbles does.
  __m512i g = _mm512_and_si512(_mm512_or_si512(digits, _mm512_srli_epi64(digits, 4)),
                               _mm512_set1_epi64(0x00FF00FF00FF00FF));
  g = _mm512_and_si512(_mm512_or_si512(g, _mm512_srli_epi64(g, 8)),
                       _mm512_set1_epi64(0x0000FFFF0000FFFF));
  g = _mm512_and_si512(_mm512_or_si512(g, _mm512_srli_epi64(g, 16)), _mm512_set1_epi64(0xFFFFFFFF));
  const __m512i top_tens =
      _mm512_srli_epi64(_mm512_mul_epu32(top, _mm512_set1_epi64(by_ten.multiplier)), by_ten.shift);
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

// Four answers to a vector, 16 bytes each: byte 0 a "-", bytes 1 to 10 the
// digits, the space after the last. Digit d of answer a is nibble d of its
// text: the low nibble (from `low`, table index below 64) or the high one
// (from `high`, index 64 and up) of its byte d / 2.
template <int First>
constexpr simd::byte_table digit_source([](int k) {
  const int a = First + k / 16;
  const int d = k % 16 - 1;
  if (d < 0 || d > 9) return 0;
  return (d % 2 == 0 ? 0 : 64) + 8 * a + d / 2;
});
constexpr simd::byte_table digits_low = digit_source<0>;
constexpr simd::byte_table digits_high = digit_source<4>;
// The byte of each answer that holds its digit count (low nibble) and sign
// (bit 7).
template <int First>
constexpr simd::byte_table count_source([](int k) { return 8 * (First + k / 16) + 7; });
constexpr simd::byte_table counts_low = count_source<0>;
constexpr simd::byte_table counts_high = count_source<4>;
constexpr simd::byte_table slot_position([](int k) { return k % 16; });

// One vector of four answers' slots, and the bytes of them to keep.
ANSWERS_AVX512_TARGET __m512i slots(__m512i low, __m512i high, __m512i text,
                                    const simd::byte_table& digits, const simd::byte_table& counts,
                                    __mmask64& keep) {
  const __m512i position = _mm512_load_si512(slot_position.bytes);
  const __m512i about = _mm512_permutexvar_epi8(_mm512_load_si512(counts.bytes), text);
  const __m512i count = _mm512_and_si512(about, _mm512_set1_epi8(0x0F));
  const __mmask64 negative = _mm512_movepi8_mask(about);
  const __m512i end = _mm512_add_epi8(count, _mm512_set1_epi8(1));
  const __mmask64 first = _mm512_cmpeq_epi8_mask(position, _mm512_setzero_si512());
  const __mmask64 space = _mm512_cmpeq_epi8_mask(position, end);
  keep = (_mm512_cmple_epu8_mask(position, end) & ~first) | (first & negative);
  __m512i s = _mm512_permutex2var_epi8(low, _mm512_load_si512(digits.bytes), high);
  s = _mm512_or_si512(s, _mm512_set1_epi8('0'));
  s = _mm512_mask_mov_epi8(s, space, _mm512_set1_epi8(' '));
  return _mm512_mask_mov_epi8(s, first, _mm512_set1_epi8('-'));
}

}  // namespace

ANSWERS_AVX512_TARGET void pack_answers_avx512(const std::int32_t* values, packed_answer* texts,
                                               std::size_t count) {
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + i));
    _mm512_storeu_si512(texts + i, pack_eight(eight));
  }
  pack_answers_portable(values + i, texts + i, count - i);
}

// Eight answers at a time: their nibbles split into bytes, moved into
// 16-byte slots by a byte permute, the slots' unused bytes squeezed out by
// byte compression.
ANSWERS_AVX512_TARGET char* write_answers_avx512(char* out, const packed_answer* texts,
                                                 std::size_t count) {
  assert(std::find(texts, texts + count, packed_answer{0}) == texts + count);
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m512i text = _mm512_loadu_si512(texts + i);
    const __m512i nibble = _mm512_set1_epi8(0x0F);
    const __m512i low = _mm512_and_si512(text, nibble);
    const __m512i high = _mm512_and_si512(_mm512_srli_epi16(text, 4), nibble);
    __mmask64 keep_first = 0;
    __mmask64 keep_second = 0;
    const __m512i first = slots(low, high, text, digits_low, counts_low, keep_first);
    const __m512i second = slots(low, high, text, digits_high, counts_high, keep_second);
    _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(keep_first, first));
    out += std::popcount(keep_first);
    _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(keep_second, second));
    out += std::popcount(keep_second);
  }
  return write_answers_portable(out, texts + i, count - i);
}

}  // namespace subtree_sums
