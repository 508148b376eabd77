// SPDX-License-Identifier: MIT
// The kernels of AVX-512, 512 bits: the generic answer packer built over
// its primitives, eight answers at a time, and two kernels of its own,
// since AVX-512 can gather and squeeze bytes itself: the scanner's
// conversion, which gathers each window's tokens (their positions in order
// by byte compression, each token's digits moved to the top of a 64-bit
// lane by a byte permute, then combined in pairs, quads and octets by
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

namespace int_stream {

namespace {

constexpr simd::byte_table index_table([](int k) { return k; });
constexpr simd::byte_table lane_token_table([](int k) { return k / 8; });  // lane i: token i
constexpr simd::byte_table lane_offset_table([](int k) { return k % 8 - 8; });

// A Conversion for scan_windows (scan_loop.h), eight tokens at a time.
struct permute_conversion {
  __m512i index = _mm512_load_si512(index_table.bytes);
  __m512i lane_token = _mm512_load_si512(lane_token_table.bytes);
  __m512i lane_offset = _mm512_load_si512(lane_offset_table.bytes);
  __m512i zeros = _mm512_set1_epi8(static_cast<char>(digit_range.first));
  __m512i tens = _mm512_set1_epi16(0x010A);       // bytes 10, 1
  __m512i hundreds = _mm512_set1_epi32(0x10064);  // words 100, 1
  __m512i ten_thousands = _mm512_set1_epi64(10000);
  __m512i eight = _mm512_set1_epi8(8);

  // The byte constants held in registers: the compiler would build them
  // again for every window.
  explicit permute_conversion(const char* /*start*/) {
    simd::avx512::hold(zeros);
    simd::avx512::hold(eight);
  }

  SIMD_INLINE int operator()(const char* /*p*/, const window<simd::avx512>& text,
                             const byte_classes& m, const window_tokens& w, int /*from*/,
                             std::size_t take, std::int32_t* values, std::size_t /*room*/) const {
    const __m512i ends_at = _mm512_maskz_compress_epi8(w.ends, index);
    const __m512i digits_at = _mm512_maskz_compress_epi8(first_digits(w, m), index);
    const __mmask64 taken = take == 64 ? ~__mmask64{0} : (__mmask64{1} << take) - 1;
    // Nine digits or more: the scalar conversion takes this window.
    if (_mm512_mask_cmpgt_epu8_mask(taken, _mm512_sub_epi8(ends_at, digits_at), eight) != 0)
      return -1;
    const std::uint64_t negatives = _pext_u64(m.minus, w.starts);  // bit i: token i
    const __m512i digit_values = _mm512_sub_epi8(text.part[0], zeros);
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
      _mm512_mask_cvtepi64_storeu_epi32(values + g, static_cast<__mmask8>((1U << in_group) - 1),
                                        octets);
    }
    return last_end(w.ends, take,
                    [](std::uint64_t x, std::size_t n) { return simd::avx512::nth_set_bit(x, n); });
  }
};

}  // namespace

// The scanner's kernel gathers the tokens itself.
template <>
struct scan_conversion<simd::avx512> {
  using type = permute_conversion;
};

}  // namespace int_stream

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

}  // namespace

// The run writer: eight answers at a time, in two vectors of four slots
// each, each squeezed into whole text by byte compression, which the other
// sets lack.
template <>
struct own_run_writer<simd::avx512> {
  static char* write(char* out, const packed_answer* texts, std::size_t count) {
    assert(std::find(texts, texts + count, packed_answer{0}) == texts + count);
    const __m512i chars = simd::avx512::broadcast16(code_chars);
    const __m512i nibble = _mm512_set1_epi8(0x0F);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
      const __m512i text = _mm512_loadu_si512(texts + i);
      const __m512i low = _mm512_and_si512(text, nibble);
      const __m512i high = _mm512_and_si512(_mm512_srli_epi16(text, 4), nibble);
      out = put_four<0>(out, text, low, high, chars);
      out = put_four<4>(out, text, low, high, chars);
    }
    for (; i < count; ++i) out = put_packed_answer(out, texts[i]);
    return out;
  }
};

}  // namespace subtree_sums

SIMD_BUILD_EVERY_JOB(simd::avx512);
SIMD_END_TARGET
#endif
