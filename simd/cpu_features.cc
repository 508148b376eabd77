// SPDX-License-Identifier: MIT
#include "simd/cpu_features.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>

#include <cstdint>
#endif

namespace simd {

namespace {

#if defined(__x86_64__) && defined(__GNUC__)

// The registers that cpuid fills.
enum cpuid_register : unsigned char { eax, ebx, ecx, edx };

// Which register state the system must save across a switch for a feature
// to be usable: none beyond the basic ones, the AVX registers, or those and
// AVX-512's mask and upper registers.
enum class saved_state : unsigned char { basic, ymm, zmm };

// Where cpuid reports a feature: leaf 1 or leaf 7 (subleaf 0).
struct feature {
  std::string_view name;  // as the `target` attribute takes it
  unsigned leaf;
  cpuid_register reg;
  unsigned bit;
  saved_state state;
};

constexpr feature features[] = {
    {"ssse3", 1, ecx, bit_SSSE3, saved_state::basic},
    {"sse4.1", 1, ecx, bit_SSE4_1, saved_state::basic},
    {"sse4.2", 1, ecx, bit_SSE4_2, saved_state::basic},
    {"popcnt", 1, ecx, bit_POPCNT, saved_state::basic},
    {"avx2", 7, ebx, bit_AVX2, saved_state::ymm},
    {"bmi", 7, ebx, bit_BMI, saved_state::basic},
    {"bmi2", 7, ebx, bit_BMI2, saved_state::basic},
    {"avx512f", 7, ebx, bit_AVX512F, saved_state::zmm},
    {"avx512bw", 7, ebx, bit_AVX512BW, saved_state::zmm},
    {"avx512cd", 7, ebx, bit_AVX512CD, saved_state::zmm},
    {"avx512vbmi", 7, ecx, bit_AVX512VBMI, saved_state::zmm},
    {"avx512vbmi2", 7, ecx, bit_AVX512VBMI2, saved_state::zmm},
};

// What the processor reports and the system saves, asked of the processor
// directly, three cpuid instructions in all: the compiler's own
// __builtin_cpu_supports needs a table that the runtime fills at start with
// over a dozen of them, each one a trap under a hypervisor, which cost a
// small run a sixth of its time.
struct processor_report {
  unsigned leaf1[4] = {};
  unsigned leaf7[4] = {};
  bool ymm = false;  // the system saves the AVX registers
  bool zmm = false;  // and AVX-512's
};

processor_report ask_processor() {
  processor_report r;
  const unsigned top_leaf = __get_cpuid_max(0, nullptr);
  if (top_leaf < 1) return r;
  unsigned* one = r.leaf1;
  __cpuid(1, one[eax], one[ebx], one[ecx], one[edx]);
  // Which register states the system saves (XCR0), readable when it has
  // enabled XSAVE: the AVX registers need bits 1 and 2, AVX-512's mask and
  // upper registers bits 5 to 7 besides.
  std::uint64_t saved = 0;
  if ((one[ecx] & bit_OSXSAVE) != 0) {
    unsigned low = 0;
    unsigned high = 0;
    asm("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    saved = low | std::uint64_t{high} << 32;
  }
  r.ymm = (one[ecx] & bit_AVX) != 0 && (saved & 0x06) == 0x06;
  r.zmm = r.ymm && (saved & 0xE0) == 0xE0;
  if (top_leaf >= 7) {
    unsigned* seven = r.leaf7;
    __cpuid_count(7, 0, seven[eax], seven[ebx], seven[ecx], seven[edx]);
  }
  return r;
}

// Whether the processor has the feature `name`.
bool has_feature(std::string_view name) {
  static const processor_report report = ask_processor();  // asked once, at the first call
  for (const feature& f : features) {
    if (f.name != name) continue;
    const unsigned* regs = f.leaf == 1 ? report.leaf1 : report.leaf7;
    const bool state = f.state == saved_state::basic ? true
                       : f.state == saved_state::ymm ? report.ymm
                                                     : report.zmm;
    return state && (regs[f.reg] & f.bit) != 0;
  }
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
