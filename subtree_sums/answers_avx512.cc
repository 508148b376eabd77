// SPDX-License-Identifier: MIT
// The AVX-512 answer kernels, for SIMD_AVX512_FEATURES: the generic packer
// built over simd/avx512.h, and a run writer of AVX-512's own that makes
// whole runs of text by byte permutes and byte compression.
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>

#include "int_stream/digits.h"
#include "simd/byte_table.h"
#include "simd/target_region.h"
#include "simd/targets.h"
#include "subtree_sums/answer_kernels.h"
#include "subtree_sums/answer_writer.h"
#include "subtree_sums/packed_answer.h"
#include "subtree_sums/put_packed_answer.h"

#if defined(__GNUC__) && !defined(__clang__)
// GCC 12's own AVX-512 headers pass undefined vectors through masked
// builtins and then warn that they may be used uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

SIMD_BEGIN_TARGET(SIMD_AVX512_FEATURES)
#include "simd/avx512.h"
#include "subtree_sums/packer_kernel.h"

template void subtree_sums::pack_answer_run<simd::avx512>(const std::int32_t*, packed_answer*,
                                                          std::size_t);

namespace subtree_sums {

namespace {

// Four answers to a vector, one to each 16-byte slot: byte b of slot s
// is code b of answer First + s, the low nibble (from `low`, table index
// below 64) or the high one (from `high`, index 64 and up) of its byte
// b / 2.
template <int First>
constexpr simd::byte_table code_source([](int k) {
  const int b = k % 16;
  return (b % 2 == 0 ? 0 : 64) + 8 * (First + k / 16) + b / 2;
});
// The byte of each slot's answer that holds its size.
template <int First>
constexpr simd::byte_table size_source([](int k) { return 8 * (First + k / 16) + 7; });
constexpr simd::byte_table slot_position([](int k) { return k % 16; });

// The texts of four answers, their codes made bytes by a byte permute and
// then text by a table lookup, and the slots' unused ends squeezed out by
// byte compression: stored at `out`, up to 64 bytes on; returns their end.
template <int First>
SIMD_INLINE char* put_four(char* out, __m512i text, __m512i low, __m512i high, __m512i chars) {
  const __m512i codes =
      _mm512_permutex2var_epi8(low, _mm512_load_si512(code_source<First>.bytes), high);
  const __m512i sizes = _mm512_permutexvar_epi8(_mm512_load_si512(size_source<First>.bytes), text);
  const __mmask64 keep = _mm512_cmplt_epu8_mask(_mm512_load_si512(slot_position.bytes), sizes);
  _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(keep, _mm512_shuffle_epi8(chars, codes)));
  return out + std::popcount(keep);
}

// Asks for the cache line that holds the answer of query `x` in `table`
// (not empty): an index outside the table asks for its last slot's line.
SIMD_INLINE void prefetch_answer(std::span<const packed_answer> table, std::int32_t x) {
  assert(!table.empty());
  const auto last = static_cast<std::uint32_t>(table.size() - 1);
  __builtin_prefetch(table.data() + std::min(static_cast<std::uint32_t>(x), last));
}

}  // namespace

// Eight answers at a time, in two vectors of four slots each, each
// squeezed into whole text by byte compression, which the other sets lack.
// Each group's eight answers are loaded straight into the lanes of one
// vector, after one vector test that all eight queries name slots of the
// table: this measured 4 to 8% faster over the whole query loop than
// looking a run's answers up into memory first and loading them from there
// (the generic writer's way), and than a gather instruction, which was
// slower than both.
answers_written write_answers_avx512(char* out, std::span<const packed_answer> table,
                                     std::span<const std::int32_t> queries,
                                     std::span<const std::int32_t> next) {
  const std::int32_t* const run = queries.data();
  const std::size_t count = queries.size();
  const __m512i chars = simd::avx512::broadcast16(code_chars);
  const __m512i nibble = _mm512_set1_epi8(0x0F);
  const __m512i slots = _mm512_set1_epi32(static_cast<int>(table.size()));
  const packed_answer* const answers = table.data();
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m512i x =
        _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(run + i)));
    if (_mm512_mask_cmplt_epu32_mask(0xFF, x, slots) != 0xFF) break;
    const std::int32_t* q = run + i;
    const __m512i text = _mm512_set_epi64(
        static_cast<long long>(answers[q[7]]), static_cast<long long>(answers[q[6]]),
        static_cast<long long>(answers[q[5]]), static_cast<long long>(answers[q[4]]),
        static_cast<long long>(answers[q[3]]), static_cast<long long>(answers[q[2]]),
        static_cast<long long>(answers[q[1]]), static_cast<long long>(answers[q[0]]));
    if (_mm512_testn_epi64_mask(text, text) != 0) break;  // one not rendered yet
    if (i + 8 <= next.size())  // the next run's lines, eight with each group
      for (std::size_t k = i; k < i + 8; ++k) prefetch_answer(table, next[k]);
    const __m512i low = _mm512_and_si512(text, nibble);
    const __m512i high = _mm512_and_si512(_mm512_srli_epi16(text, 4), nibble);
    out = put_four<0>(out, text, low, high, chars);
    out = put_four<4>(out, text, low, high, chars);
  }
  // The rest, and a group that stopped early, one at a time.
  const std::size_t asked = std::min(i, next.size() / 8 * 8);
  for (; i < count; ++i) {
    const packed_answer text = answer_in(table, queries[i]);
    if (text == 0) break;
    out = put_packed_answer(out, text);
  }
  for (std::size_t k = asked; k < next.size(); ++k) prefetch_answer(table, next[k]);
  return {out, i};
}

}  // namespace subtree_sums
SIMD_END_TARGET
