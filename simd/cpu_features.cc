#include "simd/cpu_features.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>

#include <cstdint>
#endif

namespace simd {

namespace {

#if defined(__x86_64__) && defined(__GNUC__)

// What the processor has and the system saves across a switch, asked of
// the processor directly, three cpuid instructions in all: the compiler's
// own __builtin_cpu_supports needs a table that the runtime fills at start
// with over a dozen of them, each one a trap under a hypervisor, which cost
// a small run a sixth of its time.
struct x86_features {
  bool avx2 = false, avx512f = false, avx512bw = false, avx512cd = false, avx512vbmi = false,
       avx512vbmi2 = false, bmi = false, bmi2 = false, popcnt = false;
};

x86_features ask_processor() {
  x86_features f;
  // The registers that cpuid fills: eax, ebx, ecx, edx.
  unsigned a = 0;
  unsigned b = 0;
  unsigned c = 0;
  unsigned d = 0;
  const unsigned top_leaf = __get_cpuid_max(0, nullptr);
  if (top_leaf < 1) return f;
  __cpuid(1, a, b, c, d);
  f.popcnt = (c & bit_POPCNT) != 0;
  const bool avx = (c & bit_AVX) != 0;
  // Which register states the system saves (XCR0), readable when it has
  // enabled XSAVE: the AVX registers need bits 1 and 2, AVX-512's mask and
  // upper registers bits 5 to 7 besides.
  std::uint64_t saved = 0;
  if ((c & bit_OSXSAVE) != 0) {
    unsigned low = 0;
    unsigned high = 0;
    asm("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    saved = low | std::uint64_t{high} << 32;
  }
  const bool ymm = avx && (saved & 0x06) == 0x06;
  const bool zmm = ymm && (saved & 0xE0) == 0xE0;
  if (top_leaf < 7) return f;
  __cpuid_count(7, 0, a, b, c, d);
  f.bmi = (b & bit_BMI) != 0;
  f.bmi2 = (b & bit_BMI2) != 0;
  f.avx2 = ymm && (b & bit_AVX2) != 0;
  f.avx512f = zmm && (b & bit_AVX512F) != 0;
  f.avx512bw = zmm && (b & bit_AVX512BW) != 0;
  f.avx512cd = zmm && (b & bit_AVX512CD) != 0;
  f.avx512vbmi = zmm && (c & bit_AVX512VBMI) != 0;
  f.avx512vbmi2 = zmm && (c & bit_AVX512VBMI2) != 0;
  return f;
}

// Whether the processor has the feature `name`.
bool has_feature(std::string_view name) {
  static const x86_features f = ask_processor();  // asked once, at the first call
  struct known {
    std::string_view name;
    bool present;
  };
  const known features[] = {
      {"avx2", f.avx2},
      {"avx512f", f.avx512f},
      {"avx512bw", f.avx512bw},
      {"avx512cd", f.avx512cd},
      {"avx512vbmi", f.avx512vbmi},
      {"avx512vbmi2", f.avx512vbmi2},
      {"bmi", f.bmi},
      {"bmi2", f.bmi2},
      {"popcnt", f.popcnt},
  };
  for (const known& k : features)
    if (k.name == name) return k.present;
  return false;
}

#else

bool has_feature(std::string_view) { return false; }

#endif

}  // namespace

bool cpu_supports(std::string_view features) {
  while (!features.empty()) {
    const std::size_t comma = features.find(',');
    if (!has_feature(features.substr(0, comma))) return false;
    if (comma == std::string_view::npos) break;
    features.remove_prefix(comma + 1);
  }
  return true;
}

}  // namespace simd
