// SPDX-License-Identifier: MIT
// The one place that asks the processor about itself (cpu_features.h).
#include "simd/cpu_features.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#elif defined(__linux__)
#include <sys/auxv.h>
#endif

namespace simd {

namespace {

#if defined(__x86_64__) && defined(__GNUC__)

// Three cpuid instructions in all, and xgetbv: the compiler's own
// __builtin_cpu_supports needs a table that the runtime fills at start with
// over a dozen of them, each one a trap under a hypervisor, which cost a
// small run a sixth of its time.
processor_report ask_processor() {
  processor_report r;
  r.top_leaf = __get_cpuid_max(0, nullptr);
  if (r.top_leaf < 1) return r;
  std::uint32_t* one = r.leaf1;
  __cpuid(1, one[0], one[1], one[2], one[3]);
  // xgetbv faults where the system has not enabled XSAVE (OSXSAVE clear),
  // as on processors before Sandy Bridge and under many hypervisors. It is
  // volatile so that the compiler keeps it behind that test: a plain asm
  // counts as free of side effects, and may be run before the branch.
  if ((one[2] & bit_OSXSAVE) != 0) {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    r.saved_state = low | std::uint64_t{high} << 32;
  }
  if (r.top_leaf >= 7) {
    std::uint32_t* seven = r.leaf7;
    __cpuid_count(7, 0, seven[0], seven[1], seven[2], seven[3]);
  }
  return r;
}

#elif defined(__linux__)

// What the system says the processor and it support.
processor_report ask_processor() {
  processor_report r;
  r.hwcap = getauxval(AT_HWCAP);
  return r;
}

#else

processor_report ask_processor() { return {}; }

#endif

}  // namespace

const processor_report& this_processor() {
  static const processor_report report = ask_processor();
  return report;
}

}  // namespace simd
