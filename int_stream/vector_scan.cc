#include "int_stream/vector_scan.h"

#include <bit>
#include <cstring>

#include "int_stream/byte_table.h"
#include "int_stream/cpu_features.h"
#include "int_stream/path_list.h"
#include "int_stream/scan_windows.h"

#if defined(__x86_64__) && (defined(SCAN_AVX2) || defined(SCAN_AVX512))
#include <immintrin.h>
#endif

namespace int_stream {

namespace {

#if defined(__x86_64__) && defined(SCAN_AVX512)

#if defined(__GNUC__) && !defined(__clang__)
// GCC 12's own AVX-512 headers pass undefined vectors through masked
// builtins and then warn that they may be used uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Bit manipulation and AVX-512 with byte permutes (VBMI) and byte
// compression (VBMI2): Ice Lake and Zen 4 on.
#define SCAN_AVX512_TARGET \
  __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")))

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

constexpr byte_table index_table([](int k) { return k; });
constexpr byte_table lane_token_table([](int k) { return k / 8; });  // lane i: token i
constexpr byte_table lane_offset_table([](int k) { return k % 8 - 8; });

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

#endif

#if defined(__x86_64__) && defined(SCAN_AVX2)

// The bytes of `x` from `lo` to lo + span, as unsigned bytes: those where
// min(x - lo, span) == x - lo.
__attribute__((target("avx2"))) __m256i in_range(__m256i x, char lo, char span) {
  const __m256i d = _mm256_sub_epi8(x, _mm256_set1_epi8(lo));
  return _mm256_cmpeq_epi8(_mm256_min_epu8(d, _mm256_set1_epi8(span)), d);
}

// One bit per byte of a 256-bit lane of booleans.
__attribute__((target("avx2"))) std::uint64_t bits(__m256i low, __m256i high) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
         std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32;
}

__attribute__((target("avx2"))) byte_classes classify_avx2(const char* p) {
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
__attribute__((target("avx2"))) __m256i widen_four(const std::uint8_t* p) {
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
__attribute__((target("avx2"))) void convert_four(const char* p, const std::uint8_t* first,
                                                  const std::uint8_t* end, std::uint64_t minus,
                                                  std::size_t n, std::int32_t* values) {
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

__attribute__((target("avx2"))) std::size_t scan_avx2(const char*& position, const char* end,
                                                      std::int32_t* values, std::size_t max) {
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

#endif

using paths_here = path_list<scan_path, 3>;

paths_here find_paths() {
  paths_here paths;
#if defined(__x86_64__) && defined(SCAN_AVX512)
  if (has_avx512_vbmi2()) paths.add({"avx512", scan_avx512});
#endif
#if defined(__x86_64__) && defined(SCAN_AVX2)
  if (has_avx2()) paths.add({"avx2", scan_avx2});
#endif
  paths.add({"portable", nullptr});
  return paths;
}

}  // namespace

std::span<const scan_path> supported_scan_paths() {
  static const paths_here found = find_paths();
  return found.all();
}

vector_scanner best_scanner() {
  static const vector_scanner best = supported_scan_paths().front().scan;
  return best;
}

}  // namespace int_stream
