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

SCAN_AVX2_TARGET byte_classes classify_avx2(const char* p) {
  // Both loads stay inside the block's padding; the NUL at its end stops
  // the scan there.
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  const __m256i blank = _mm256_set1_epi8(' ');
  const __m256i dash = _mm256_set1_epi8('-');
  return {bits(_mm256_or_si256(_mm256_cmpeq_epi8(low, blank), in_range(low, '\t', 4)),
               _mm256_or_si256(_mm256_cmpeq_epi8(high, blank), in_range(high, '\t', 4))),
          bits(in_range(low, '0', 9), in_range(high, '0', 9)),
          bits(_mm256_cmpeq_epi8(low, dash), _mm256_cmpeq_epi8(high, dash))};
}

// The eight bytes at `p`.
inline std::int64_t load8(const char* p) {
  std::int64_t bytes = 0;
  std::memcpy(&bytes, p, 8);
  return bytes;
}

// For each byte value, the positions (0 to 7) of its set bits, lowest
// first, one to a byte of the word.
struct bit_position_table {
  std::uint64_t positions[256];
  constexpr bit_position_table() : positions() {
    for (int b = 0; b < 256; ++b) {
      int n = 0;
      for (int bit = 0; bit < 8; ++bit)
        if (((b >> bit) & 1) != 0) positions[b] |= std::uint64_t(bit) << (8 * n++);
    }
  }
};
constexpr bit_position_table bit_positions_of{};

// Writes the positions of the set bits of `mask`, in order, one byte each,
// at `out`, which has room for 72 bytes: eight bytes of positions per byte of
// the mask, each store overlapping the last from its first unused byte.
inline void bit_positions(std::uint64_t mask, std::uint8_t* out) {
  std::size_t n = 0;
  for (int chunk = 0; chunk < 8; ++chunk) {
    const auto bits = static_cast<std::uint8_t>(mask >> (8 * chunk));
    const std::uint64_t positions =
        bit_positions_of.positions[bits] + 0x0808080808080808ULL * static_cast<unsigned>(chunk);
    std::memcpy(out + n, &positions, 8);
    n += static_cast<std::size_t>(std::popcount(bits));
  }
}

// The four bytes at `p`, widened to four 64-bit lanes.
SCAN_AVX2_TARGET __m256i widen_four(const std::uint8_t* p) {
  std::int32_t four = 0;
  std::memcpy(&four, p, 4);
  return _mm256_cvtepu8_epi64(_mm_cvtsi32_si128(four));
}

// The values of the tokens of a window whose digits start at bytes
// first[0..n) of the window at `p` and end before bytes end[0..n) (one to
// eight digits each), `n` from 1 to 4, each negated where a "-" (a bit of
// `minus`) comes just before its first digit, into values[0..n). Eight
// bytes are loaded from each token's first digit and moved up so that its
// digits end at the lane's top byte (the bytes after them shift out); then
// they are combined in pairs, quads and octets.
SCAN_AVX2_TARGET void convert_four(const char* p, const std::uint8_t* first,
                                   const std::uint8_t* end, std::uint64_t minus, std::size_t n,
                                   std::int32_t* values) {
  // Lanes past `n` load from the window's start, which is always readable.
  auto from = [&](std::size_t i) { return p + (i < n ? first[i] : 0); };
  const __m256i lanes =
      _mm256_set_epi64x(load8(from(3)), load8(from(2)), load8(from(1)), load8(from(0)));
  const __m256i starts = widen_four(first);
  const __m256i lengths = _mm256_sub_epi64(widen_four(end), starts);
  const __m256i shifts = _mm256_sub_epi64(_mm256_set1_epi64x(64), _mm256_slli_epi64(lengths, 3));
  const __m256i digits = _mm256_sllv_epi64(_mm256_xor_si256(lanes, _mm256_set1_epi8('0')), shifts);
  const __m256i quads = _mm256_madd_epi16(_mm256_maddubs_epi16(digits, _mm256_set1_epi16(0x010A)),
                                          _mm256_set1_epi32(0x10064));
  __m256i octets = _mm256_add_epi64(_mm256_mul_epu32(quads, _mm256_set1_epi64x(10000)),
                                    _mm256_srli_epi64(quads, 32));
  // All ones in the lanes of negative tokens, from the bit of `minus` just
  // before each first digit: x -> (x ^ -1) + 1 = -x.
  const __m256i one = _mm256_set1_epi64x(1);
  const __m256i sign = _mm256_cmpeq_epi64(
      _mm256_and_si256(
          _mm256_srlv_epi64(_mm256_set1_epi64x(static_cast<std::int64_t>(minus << 1)), starts),
          one),
      one);
  octets = _mm256_sub_epi64(_mm256_xor_si256(octets, sign), sign);
  // The low half of each lane, in order.
  const __m128i packed = _mm256_castsi256_si128(
      _mm256_permutevar8x32_epi32(octets, _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0)));
  if (n == 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(values), packed);
  } else {
    std::int32_t four[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(four), packed);
    std::memcpy(values, four, n * sizeof four[0]);
  }
}

}  // namespace

SCAN_AVX2_TARGET std::size_t scan_avx2(const char*& position, const char* end, std::int32_t* values,
                                       std::size_t max) {
  // In registers, as in scan_avx512.
  const char* p = position;
  std::size_t count = 0;
  window_state state;
  // Where the tokens' digits start and where they end, in order; bytes past
  // the tokens found stay whatever an earlier window left, never read
  // uninitialised.
  alignas(32) std::uint8_t digits_at[72] = {};
  alignas(32) std::uint8_t ends_at[72] = {};
  // A window steps on only when it lies wholly before `end`, so `p` stays
  // before it.
  while (p < end) {
    const byte_classes m = classify_avx2(p);
    const window_tokens w = find_tokens(m, state);
    const auto found = static_cast<std::size_t>(std::popcount(w.ends));
    const std::size_t take = found < max - count ? found : max - count;
    bit_positions(w.ends, ends_at);
    bit_positions(first_digits(w, m), digits_at);
    // More than eight digits anywhere, and the scalar conversion takes the
    // window. A window holds at most 32 tokens.
    const __m256i lengths =
        _mm256_sub_epi8(_mm256_load_si256(reinterpret_cast<const __m256i*>(ends_at)),
                        _mm256_load_si256(reinterpret_cast<const __m256i*>(digits_at)));
    const auto too_long = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpgt_epi8(lengths, _mm256_set1_epi8(8))));
    const std::uint32_t taken = take >= 32 ? ~0U : (1U << take) - 1;
    if ((too_long & taken) != 0) {
      if (!take_window_copy(p, m, state, values, max, count)) break;
      continue;
    }
    for (std::size_t g = 0; g < take; g += 4)
      convert_four(p, digits_at + g, ends_at + g, m.minus, take - g < 4 ? take - g : 4,
                   values + count + g);
    count += take;
    const int last = take == 0 ? 0 : ends_at[take - 1];
    if (!next_window(p, w, state, take, last, count == max)) break;
  }
  position = p;
  return count;
}

}  // namespace int_stream
