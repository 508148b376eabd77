// SPDX-License-Identifier: MIT
#include "simd/cpu_features.h"

#include <cstddef>

namespace simd {

namespace {

// The registers that cpuid fills.
enum cpuid_register : unsigned char { eax, ebx, ecx, edx };

// Which register state the system must save across a switch for a feature
// to be usable: none beyond the basic ones, the AVX registers, or those and
// AVX-512's mask and upper registers.
enum class saved_state : unsigned char { basic, ymm, zmm };

// Where cpuid reports a feature: leaf 1 or leaf 7 (subleaf 0), its
// register and bit, as the processor manuals number them.
struct feature {
  std::string_view name;  // as the `target` attribute takes it
  unsigned leaf;
  cpuid_register reg;
  unsigned bit;
  saved_state state;
};

constexpr feature features[] = {
    {"ssse3", 1, ecx, 9, saved_state::basic},     {"sse4.1", 1, ecx, 19, saved_state::basic},
    {"sse4.2", 1, ecx, 20, saved_state::basic},   {"popcnt", 1, ecx, 23, saved_state::basic},
    {"avx", 1, ecx, 28, saved_state::ymm},        {"avx2", 7, ebx, 5, saved_state::ymm},
    {"bmi", 7, ebx, 3, saved_state::basic},       {"bmi2", 7, ebx, 8, saved_state::basic},
    {"avx512f", 7, ebx, 16, saved_state::zmm},    {"avx512bw", 7, ebx, 30, saved_state::zmm},
    {"avx512cd", 7, ebx, 28, saved_state::zmm},   {"avx512vbmi", 7, ecx, 1, saved_state::zmm},
    {"avx512vbmi2", 7, ecx, 6, saved_state::zmm},
};

// Leaf 1, ecx: the system has enabled XSAVE, so XCR0 may be read.
constexpr unsigned osxsave_bit = 27;
// XCR0: the SSE and AVX registers (bits 1 and 2); AVX-512's mask
// registers, the upper halves of zmm0 to zmm15 and zmm16 to zmm31 (bits 5
// to 7).
constexpr std::uint64_t ymm_state = 0x06;
constexpr std::uint64_t zmm_state = 0xE0;

bool bit_set(std::uint32_t word, unsigned bit) { return ((word >> bit) & 1U) != 0; }

// Whether the system saves the registers that `state` names.
bool saves(const processor_report& r, saved_state state) {
  if (state == saved_state::basic) return true;
  // XCR0 means nothing unless the system says it has enabled XSAVE.
  const std::uint64_t saved = bit_set(r.leaf1[ecx], osxsave_bit) ? r.saved_state : 0;
  const bool ymm = (saved & ymm_state) == ymm_state;
  return state == saved_state::ymm ? ymm : ymm && (saved & zmm_state) == zmm_state;
}

bool has_feature(const processor_report& r, std::string_view name) {
  for (const feature& f : features) {
    if (f.name != name) continue;
    if (r.top_leaf < f.leaf) return false;
    const std::uint32_t* regs = f.leaf == 1 ? r.leaf1 : r.leaf7;
    return saves(r, f.state) && bit_set(regs[f.reg], f.bit);
  }
  return false;
}

}  // namespace

bool supports(const processor_report& report, std::string_view features) {
  while (!features.empty()) {
    const std::size_t comma = features.find(',');
    if (!has_feature(report, features.substr(0, comma))) return false;
    if (comma == std::string_view::npos) break;
    features.remove_prefix(comma + 1);
  }
  return true;
}

bool cpu_supports(std::string_view features) { return supports(this_processor(), features); }

}  // namespace simd
