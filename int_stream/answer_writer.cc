#include "int_stream/answer_writer.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>

#include "int_stream/byte_table.h"
#include "int_stream/cpu_features.h"
#include "int_stream/path_list.h"

#if defined(__x86_64__) && defined(SCAN_AVX512)
#include <immintrin.h>
#endif

namespace int_stream {

namespace {

char* write_portable(char* out, const packed_answer* texts, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out = put_packed_answer(out, texts[i]);
  return out;
}

#if defined(__x86_64__) && defined(SCAN_AVX512)

#if defined(__GNUC__) && !defined(__clang__)
// GCC 12's own AVX-512 headers pass undefined vectors through masked
// builtins and then warn that they may be used uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// AVX-512 with byte permutes (VBMI) and byte compression (VBMI2): Ice Lake
// and Zen 4 on.
#define ANSWER_AVX512_TARGET \
  __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt")))

// Four answers to a vector, 16 bytes each: byte 0 a "-", bytes 1 to 10 the
// digits, the space after the last. Digit d of answer a is nibble d of its
// text: the low nibble (from `low`, table index below 64) or the high one
// (from `high`, index 64 and up) of its byte d / 2.
template <int First>
constexpr byte_table digit_source([](int k) {
  const int a = First + k / 16;
  const int d = k % 16 - 1;
  if (d < 0 || d > 9) return 0;
  return (d % 2 == 0 ? 0 : 64) + 8 * a + d / 2;
});
constexpr byte_table digits_low = digit_source<0>;
constexpr byte_table digits_high = digit_source<4>;
// The byte of each answer that holds its digit count (low nibble) and sign
// (bit 7).
template <int First>
constexpr byte_table count_source([](int k) { return 8 * (First + k / 16) + 7; });
constexpr byte_table counts_low = count_source<0>;
constexpr byte_table counts_high = count_source<4>;
constexpr byte_table slot_position([](int k) { return k % 16; });

// One vector of four answers' slots, and the bytes of them to keep.
ANSWER_AVX512_TARGET __m512i slots(__m512i low, __m512i high, __m512i text,
                                   const byte_table& digits, const byte_table& counts,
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

// Eight answers at a time: their nibbles split into bytes, moved into
// 16-byte slots by a byte permute, the slots' unused bytes squeezed out by
// byte compression.
ANSWER_AVX512_TARGET char* write_avx512(char* out, const packed_answer* texts, std::size_t count) {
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
  return write_portable(out, texts + i, count - i);
}

#endif

using paths_here = path_list<answer_path, 2>;

paths_here find_paths() {
  paths_here paths;
#if defined(__x86_64__) && defined(SCAN_AVX512)
  if (has_avx512_vbmi2()) paths.add({"avx512", write_avx512});
#endif
  paths.add({"portable", write_portable});
  return paths;
}

}  // namespace

std::span<const answer_path> supported_answer_paths() {
  static const paths_here found = find_paths();
  return found.all();
}

answer_run_writer best_answer_writer() {
  static const answer_run_writer best = supported_answer_paths().front().write;
  return best;
}

}  // namespace int_stream
