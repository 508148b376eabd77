// SPDX-License-Identifier: MIT
#include "simd/cpu_features.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "simd/instruction_sets.h"
#include "test_support/synthetic_processors.h"

namespace simd {
namespace {

// What a processor runs follows from its report alone: each made-up
// processor runs exactly the vector paths its row names, whatever this
// processor is.
TEST(CpuFeatures, EachReportRunsTheSetsItsRowNames) {
  const std::pair<const char*, const char*> sets[] = {
      {"avx512", SIMD_AVX512_TARGET}, {"avx2", SIMD_AVX2_TARGET}, {"sse4", SIMD_SSE4_TARGET}};
  for (const test_support::synthetic_processor& p : test_support::synthetic_processors()) {
    std::string runs;
    for (const auto& [name, features] : sets) {
      if (!supports(p.report, features)) continue;
      if (!runs.empty()) runs += ' ';
      runs += name;
    }
    EXPECT_EQ(runs, p.sets) << p.what;
    EXPECT_TRUE(supports(p.report, "")) << p.what;
    EXPECT_FALSE(supports(p.report, "sse4.2,no-such-feature")) << p.what;
  }
}

// Each feature alone needs the register state its instructions use: the
// AVX registers for AVX and AVX2, AVX-512's besides for AVX-512; none for
// the others.
TEST(CpuFeatures, EachFeatureNeedsTheStateOfItsOwnRegisters) {
  using namespace test_support;
  const processor_report no_ymm = all_but({ymm_state});
  const processor_report no_zmm16 = all_but({zmm16_state});
  for (const char* name : {"avx", "avx2", "avx512f", "avx512bw", "avx512vbmi2"})
    EXPECT_FALSE(supports(no_ymm, name)) << name;
  for (const char* name : {"avx512f", "avx512bw", "avx512cd", "avx512vbmi", "avx512vbmi2"})
    EXPECT_FALSE(supports(no_zmm16, name)) << name;
  for (const char* name : {"avx", "avx2"}) EXPECT_TRUE(supports(no_zmm16, name)) << name;
  for (const char* name : {"ssse3", "sse4.1", "sse4.2", "popcnt", "bmi", "bmi2"})
    EXPECT_TRUE(supports(no_ymm, name)) << name;
}

// A list holds only where each of its names does, each name taken whole;
// a name this file does not know holds nowhere.
TEST(CpuFeatures, ReadsFeatureListsWholeAndRefusesUnknownNames) {
  using namespace test_support;
  const processor_report no_bmi2 = all_but({bmi2});
  const struct {
    const char* features;
    bool supported;
  } cases[] = {
      {"", true},
      {"sse4.2", true},
      {"bmi2", false},
      {"sse4.2,popcnt,avx2,avx512vbmi2", true},
      {"avx512vbmi2,avx2,popcnt,sse4.2", true},
      {"bmi2,sse4.2", false},
      {"sse4.2,bmi2", false},
      {"sse4.2,popcnt,bmi2,avx2", false},
      {"sse4", false},
      {"sse4.2x", false},
      {"avx512", false},
      {"no-such-feature", false},
      {"sse4.2,no-such-feature", false},
  };
  for (const auto& c : cases) EXPECT_EQ(supports(no_bmi2, c.features), c.supported) << c.features;

  // This processor: the same rules, whatever it is.
  EXPECT_TRUE(cpu_supports(""));
  EXPECT_FALSE(cpu_supports("no-such-feature"));
  EXPECT_FALSE(cpu_supports("avx2,no-such-feature"));
#if !defined(__x86_64__)
  EXPECT_FALSE(cpu_supports(SIMD_AVX2_TARGET));
  EXPECT_FALSE(cpu_supports(SIMD_SSE4_TARGET));
#endif
}

}  // namespace
}  // namespace simd
