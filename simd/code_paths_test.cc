#include "simd/code_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simd/targets.h"

namespace simd {
namespace {

using job = int (*)();
int fast() { return 1; }
int middle() { return 2; }
int portable() { return 3; }

constexpr code_path<job> unknown_first[] = {
    {"future", "avx512f,no-such-feature", fast}, {"avx2", SIMD_AVX2_FEATURES, middle},
    {"portable", "", portable}};

std::vector<std::string> names(std::span<const code_path<job>> paths) {
  std::vector<std::string> list;
  for (const code_path<job>& p : paths) list.emplace_back(p.name);
  return list;
}

// A path is runnable only where every feature of its list is there; the
// portable one always is, and comes last; the best is the first runnable.
TEST(CodePaths, KeepsTheRunnablePathsInOrderAndPicksTheFirst) {
  const auto& found = runnable_paths<unknown_first>();
  const std::vector<std::string> expected =
      cpu_supports(SIMD_AVX2_FEATURES) ? std::vector<std::string>{"avx2", "portable"}
                                       : std::vector<std::string>{"portable"};
  EXPECT_EQ(names(found.all()), expected);
  EXPECT_EQ(found.best(), found.all().front().run);
  EXPECT_EQ(found.best()(), cpu_supports(SIMD_AVX2_FEATURES) ? 2 : 3);
}

TEST(CodePaths, ReadsFeatureListsWholeAndRefusesUnknownNames) {
  EXPECT_TRUE(cpu_supports(""));
  EXPECT_FALSE(cpu_supports("no-such-feature"));
  EXPECT_FALSE(cpu_supports("avx2,no-such-feature"));
  // A list holds only if each of its names does.
  EXPECT_EQ(cpu_supports(SIMD_AVX512_VBMI2_FEATURES),
            cpu_supports("avx512f") && cpu_supports("avx512bw") && cpu_supports("avx512vbmi") &&
                cpu_supports("avx512vbmi2") && cpu_supports("bmi") && cpu_supports("bmi2") &&
                cpu_supports("popcnt"));
#if !defined(__x86_64__)
  EXPECT_FALSE(cpu_supports(SIMD_AVX2_FEATURES));
#endif
}

}  // namespace
}  // namespace simd
