// SPDX-License-Identifier: MIT
// What a processor can run: its own report of itself, read once, and the
// decoding of that report into the features that the `target` attribute
// names. The decoding is a pure function of the report, so that it can be
// tested on the reports of processors that the tests never run on.
#pragma once

#include <cstdint>
#include <string_view>

namespace simd {

// What decides which instruction sets a processor and its system can run:
// on x86-64, the words of its cpuid and of its XCR0; on Linux elsewhere,
// the capabilities that the system's auxiliary vector reports. All zero
// means a processor that reports nothing.
struct processor_report {
  std::uint32_t top_leaf = 0;     // the highest basic cpuid leaf it answers
  std::uint32_t leaf1[4] = {};    // eax, ebx, ecx, edx of leaf 1
  std::uint32_t leaf7[4] = {};    // of leaf 7, subleaf 0, where top_leaf >= 7
  std::uint64_t saved_state = 0;  // XCR0, where leaf 1 reports OSXSAVE
  std::uint64_t hwcap = 0;        // AT_HWCAP, elsewhere than x86-64
};

// The report of the processor that runs this, asked once, at the first
// call.
const processor_report& this_processor();

// Whether `report` says that the processor, and the system for its
// registers, supports every feature of `features`, a comma-separated list
// of the names that the `target` attribute takes (as a set's target in instruction_sets.h). The
// empty list is supported everywhere; a name this file does not know,
// nowhere. A feature whose registers the system does not save (XCR0, read
// only where OSXSAVE is reported) is unsupported, whatever cpuid says of it.
bool supports(const processor_report& report, std::string_view features);

// supports(this_processor(), features).
bool cpu_supports(std::string_view features);

}  // namespace simd
