#include "simd/cpu_features.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "simd/targets.h"
#include "test_support/synthetic_processors.h"

namespace simd {
namespace {

// What a processor runs follows from its report alone: each made-up
// processor runs exactly the vector paths its row names, whatever this
// processor is.
TEST(CpuFeatures, EachReportRunsTheSetsItsRowNames) {
  const std::pair<const char*, const char*> sets[] = {
      {"avx512", SIMD_AVX512_FEATURES}, {"avx2", SIMD_AVX2_FEATURES}, {"sse4", SIMD_SSE4_FEATURES}};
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

}  // namespace
}  // namespace simd
