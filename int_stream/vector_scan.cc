#include "int_stream/vector_scan.h"

#include "int_stream/scan_windows.h"

#if defined(__x86_64__) && (defined(SCAN_AVX2) || defined(SCAN_AVX512))
#include <immintrin.h>
#endif

namespace int_stream {

namespace {

#if defined(__x86_64__) && defined(SCAN_AVX512)

__attribute__((target("avx512f,avx512bw"))) byte_classes classify_avx512(const char* p,
                                                                         std::uint64_t valid) {
  // A masked load reads nothing past the block's end.
  const __m512i v = _mm512_maskz_loadu_epi8(valid, p);
  const __mmask64 space =
      _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(' ')) |
      _mm512_cmplt_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8('\t')), _mm512_set1_epi8(5));
  const __mmask64 digit =
      _mm512_cmplt_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8('0')), _mm512_set1_epi8(10));
  const __mmask64 minus = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('-'));
  return {space & valid, digit & valid, minus & valid};
}

__attribute__((target("avx512f,avx512bw"))) std::size_t scan_avx512(const char*& p, const char* end,
                                                                    std::int32_t* values,
                                                                    std::size_t max) {
  std::size_t count = 0;
  while (p < end && take_window(p, classify_avx512(p, valid_bytes(p, end)), values, max, count)) {
  }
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

__attribute__((target("avx2"))) byte_classes classify_avx2(const char* p, std::uint64_t valid) {
  // Both loads stay inside the block's padding; bytes past its end are
  // masked off.
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  const __m256i blank = _mm256_set1_epi8(' ');
  const __m256i dash = _mm256_set1_epi8('-');
  return {bits(_mm256_or_si256(_mm256_cmpeq_epi8(low, blank), in_range(low, '\t', 4)),
               _mm256_or_si256(_mm256_cmpeq_epi8(high, blank), in_range(high, '\t', 4))) &
              valid,
          bits(in_range(low, '0', 9), in_range(high, '0', 9)) & valid,
          bits(_mm256_cmpeq_epi8(low, dash), _mm256_cmpeq_epi8(high, dash)) & valid};
}

__attribute__((target("avx2"))) std::size_t scan_avx2(const char*& p, const char* end,
                                                      std::int32_t* values, std::size_t max) {
  std::size_t count = 0;
  while (p < end && take_window(p, classify_avx2(p, valid_bytes(p, end)), values, max, count)) {
  }
  return count;
}

#endif

struct path_list {
  scan_path paths[3];
  std::size_t count = 0;
  void add(scan_path p) { paths[count++] = p; }
};

path_list find_paths() {
  path_list paths;
#if defined(__x86_64__) && (defined(SCAN_AVX2) || defined(SCAN_AVX512))
  __builtin_cpu_init();
#endif
#if defined(__x86_64__) && defined(SCAN_AVX512)
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
    paths.add({"avx512", scan_avx512});
#endif
#if defined(__x86_64__) && defined(SCAN_AVX2)
  if (__builtin_cpu_supports("avx2")) paths.add({"avx2", scan_avx2});
#endif
  paths.add({"portable", nullptr});
  return paths;
}

}  // namespace

std::span<const scan_path> supported_scan_paths() {
  static const path_list found = find_paths();
  return {found.paths, found.count};
}

vector_scanner best_scanner() {
  static const vector_scanner best = supported_scan_paths().front().scan;
  return best;
}

}  // namespace int_stream
