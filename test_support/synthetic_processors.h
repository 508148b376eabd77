// SPDX-License-Identifier: MIT
// Reports of x86-64 processors that the tests do not run on, made up from
// the processor manuals' bit numbers, with the vector paths each must get:
// the table that the feature decoding and every job's choice are held to.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "simd/cpu_features.h"

namespace test_support {

// A bit of a cpuid word or of XCR0: where it is, as the manuals number it.
enum class where : unsigned char { leaf1_ecx, leaf7_ebx, leaf7_ecx, xcr0 };
struct report_bit {
  where word;
  unsigned bit;
};

// Leaf 1, ecx.
inline constexpr report_bit sse3{where::leaf1_ecx, 0};
inline constexpr report_bit ssse3{where::leaf1_ecx, 9};
inline constexpr report_bit sse4_1{where::leaf1_ecx, 19};
inline constexpr report_bit sse4_2{where::leaf1_ecx, 20};
inline constexpr report_bit popcnt{where::leaf1_ecx, 23};
inline constexpr report_bit osxsave{where::leaf1_ecx, 27};
inline constexpr report_bit avx{where::leaf1_ecx, 28};
// Leaf 7, ebx and ecx.
inline constexpr report_bit bmi1{where::leaf7_ebx, 3};
inline constexpr report_bit avx2{where::leaf7_ebx, 5};
inline constexpr report_bit bmi2{where::leaf7_ebx, 8};
inline constexpr report_bit avx512f{where::leaf7_ebx, 16};
inline constexpr report_bit avx512dq{where::leaf7_ebx, 17};
inline constexpr report_bit avx512cd{where::leaf7_ebx, 28};
inline constexpr report_bit avx512bw{where::leaf7_ebx, 30};
inline constexpr report_bit avx512vl{where::leaf7_ebx, 31};
inline constexpr report_bit avx512vbmi{where::leaf7_ecx, 1};
inline constexpr report_bit avx512vbmi2{where::leaf7_ecx, 6};
// XCR0: the x87, SSE and AVX registers; AVX-512's opmask registers, the
// upper halves of zmm0 to zmm15, and zmm16 to zmm31.
inline constexpr report_bit x87_state{where::xcr0, 0};
inline constexpr report_bit sse_state{where::xcr0, 1};
inline constexpr report_bit ymm_state{where::xcr0, 2};
inline constexpr report_bit opmask_state{where::xcr0, 5};
inline constexpr report_bit zmm_high_state{where::xcr0, 6};
inline constexpr report_bit zmm16_state{where::xcr0, 7};

// A report with `bits` set, answering leaves up to `top_leaf`.
inline simd::processor_report report_of(const std::vector<report_bit>& bits,
                                        std::uint32_t top_leaf = 13) {
  simd::processor_report r;
  r.top_leaf = top_leaf;
  for (const report_bit b : bits) {
    switch (b.word) {
      case where::leaf1_ecx:
        r.leaf1[2] |= std::uint32_t{1} << b.bit;
        break;
      case where::leaf7_ebx:
        r.leaf7[1] |= std::uint32_t{1} << b.bit;
        break;
      case where::leaf7_ecx:
        r.leaf7[2] |= std::uint32_t{1} << b.bit;
        break;
      case where::xcr0:
        r.saved_state |= std::uint64_t{1} << b.bit;
        break;
    }
  }
  return r;
}

struct synthetic_processor {
  const char* what;
  simd::processor_report report;
  // The x86-64 vector paths it runs, fastest first, split by spaces;
  // empty where it runs the portable paths alone.
  const char* sets;
};

// Every feature that the vector paths look for, and the states saved.
inline std::vector<report_bit> everything() {
  return {sse3,      ssse3,     sse4_1,       sse4_2,         popcnt,      osxsave,
          avx,       bmi1,      avx2,         bmi2,           avx512f,     avx512dq,
          avx512cd,  avx512bw,  avx512vl,     avx512vbmi,     avx512vbmi2, x87_state,
          sse_state, ymm_state, opmask_state, zmm_high_state, zmm16_state};
}

// `everything()` but `missing`, answering leaves up to `top_leaf`.
inline simd::processor_report all_but(std::initializer_list<report_bit> missing,
                                      std::uint32_t top_leaf = 13) {
  std::vector<report_bit> bits;
  for (const report_bit b : everything()) {
    bool left_out = false;
    for (const report_bit m : missing) left_out = left_out || (m.word == b.word && m.bit == b.bit);
    if (!left_out) bits.push_back(b);
  }
  return report_of(bits, top_leaf);
}

inline std::vector<synthetic_processor> synthetic_processors() {
  const std::vector<report_bit> v2 = {sse3, ssse3, sse4_1, sse4_2, popcnt};
  std::vector<synthetic_processor> rows = {
      {"nothing at all (no basic leaf past 0)", report_of({}, 0), ""},
      {"baseline x86-64 with SSE3 (qemu64)", report_of({sse3}), ""},
      {"SSE4.2 without POPCNT", all_but({popcnt}), ""},
      {"SSE4.2 without SSSE3", all_but({ssse3}), ""},
      {"SSE4.2 and POPCNT, no AVX (Nehalem)", report_of(v2), "sse4"},
      {"AVX but no AVX2 (Sandy Bridge)",
       report_of(
           {sse3, ssse3, sse4_1, sse4_2, popcnt, osxsave, avx, x87_state, sse_state, ymm_state}),
       "sse4"},
      {"everything but OSXSAVE: XCR0 not to be read", all_but({osxsave}), "sse4"},
      {"AVX, the system saving no ymm state", all_but({ymm_state}), "sse4"},
      {"AVX2 reported, AVX not", all_but({avx}), "sse4"},
      {"AVX2 without BMI2", all_but({bmi2}), "sse4"},
      {"AVX2 without BMI1", all_but({bmi1}), "sse4"},
      {"AVX2 and AVX-512 with SSE4.2 hidden", all_but({sse4_2}), ""},
      {"leaf 7 beyond the top leaf", all_but({}, 6), "sse4"},
      {"AVX2 and BMI2, no AVX-512 (Haswell)",
       all_but({avx512f, avx512dq, avx512cd, avx512bw, avx512vl, avx512vbmi, avx512vbmi2}),
       "avx2 sse4"},
      {"AVX-512, the system saving no opmask state", all_but({opmask_state}), "avx2 sse4"},
      {"AVX-512, the system saving no zmm upper halves", all_but({zmm_high_state}), "avx2 sse4"},
      {"AVX-512, the system saving no zmm16 to zmm31", all_but({zmm16_state}), "avx2 sse4"},
      {"AVX-512 without VBMI2", all_but({avx512vbmi2}), "avx2 sse4"},
      {"AVX-512 without VBMI", all_but({avx512vbmi}), "avx2 sse4"},
      {"AVX-512 without BW", all_but({avx512bw}), "avx2 sse4"},
      {"everything (Ice Lake, Zen 4)", all_but({}), "avx512 avx2 sse4"},
  };
  return rows;
}

}  // namespace test_support
