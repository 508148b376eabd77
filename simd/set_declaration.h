// SPDX-License-Identifier: MIT
// What an instruction set's declaration holds (instruction_sets.h): all
// that the dispatcher (code_paths.h) and every job's table of kernels need
// to know of it.
#pragma once

#include <cstdint>

#include "simd/cpu_features.h"

namespace simd {

// How a processor is seen to run a set's kernels: from its report alone,
// so that a job's choice can be tested for a processor the tests never
// run on. `target` is the set's own.
using set_check = bool (*)(const processor_report& report, const char* target);

struct set_declaration {
  const char* name;         // what its paths are called, as VECTOR_PATHS names it
  const char* target;       // what its kernels are built for, "" for the baseline
  bool for_this_processor;  // whether it is for the processor built for
  set_check runs_on;
};

template <class>
inline constexpr bool never = false;
template <class Set>
constexpr set_declaration no_declaration() {
  static_assert(never<Set>, "every_set names a set that instruction_sets.h does not declare");
  return {};
}

// An instruction set's declaration, given in instruction_sets.h for each
// set's primitives (simd/<name>.h), which that list only declares.
template <class Set>
inline constexpr set_declaration declared = no_declaration<Set>();

// Instruction sets, the fastest first.
template <class... Sets>
struct set_list {};

// The checks: the features of `target` that cpuid reports (x86-64); the
// baseline that every processor built for has; a bit of the auxiliary
// vector's AT_HWCAP, which Linux sets for what the processor and the
// system support.
inline bool reports_target_features(const processor_report& report, const char* target) {
  return supports(report, target);
}
inline bool in_baseline(const processor_report& /*report*/, const char* /*target*/) { return true; }
template <std::uint64_t bit>
bool reports_hwcap(const processor_report& report, const char* /*target*/) {
  return (report.hwcap & bit) != 0;
}

}  // namespace simd
