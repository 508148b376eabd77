#include "simd/code_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace simd {
namespace {

using job = int (*)();
int wide() { return 1; }
int narrow() { return 2; }
int portable() { return 3; }

std::vector<std::string> names(const path_choice<job>& chosen) {
  std::vector<std::string> list;
  for (const code_path<job>& p : chosen.all()) list.emplace_back(p.name);
  return list;
}

// A kernel is kept only where the build has it and the processor has every
// feature of its set; the portable one always is, last; the best is the
// first kept.
TEST(CodePaths, KeepsTheRunnableKernelsInOrderAndPicksTheFirst) {
  const bool avx512 = cpu_supports(SIMD_AVX512_FEATURES);
  const bool avx2 = cpu_supports(SIMD_AVX2_FEATURES);
  const struct {
    kernels<job> built;
    std::vector<std::string> expected;
  } cases[] = {
      {{nullptr, nullptr, portable}, {"portable"}},
      {{nullptr, narrow, portable},
       avx2 ? std::vector<std::string>{"avx2", "portable"} : std::vector<std::string>{"portable"}},
      {{wide, nullptr, portable},
       avx512 ? std::vector<std::string>{"avx512", "portable"}
              : std::vector<std::string>{"portable"}},
  };
  for (const auto& c : cases) {
    const path_choice<job> chosen = choose(c.built);
    EXPECT_EQ(names(chosen), c.expected);
    EXPECT_EQ(chosen.best(), chosen.all().front().run);
    EXPECT_EQ(chosen.all().back().run, portable);
  }
  EXPECT_EQ(choose<job>({wide, narrow, portable}).best()(), avx512 ? 1 : avx2 ? 2 : 3);
}

TEST(CodePaths, ReadsFeatureListsWholeAndRefusesUnknownNames) {
  EXPECT_TRUE(cpu_supports(""));
  EXPECT_FALSE(cpu_supports("no-such-feature"));
  EXPECT_FALSE(cpu_supports("avx2,no-such-feature"));
  // A list holds only if each of its names does.
  EXPECT_EQ(cpu_supports(SIMD_AVX512_FEATURES),
            cpu_supports("avx512f") && cpu_supports("avx512bw") && cpu_supports("avx512cd") &&
                cpu_supports("avx512vbmi") && cpu_supports("avx512vbmi2") && cpu_supports("bmi") &&
                cpu_supports("bmi2") && cpu_supports("popcnt"));
#if !defined(__x86_64__)
  EXPECT_FALSE(cpu_supports(SIMD_AVX2_FEATURES));
#endif
}

#if defined(__x86_64__) && defined(__GNUC__)
// The processor is asked directly, not through the compiler's runtime:
// both must agree on every feature, the system's saving of the registers
// included.
TEST(CodePaths, AsksTheProcessorAsTheCompilersRuntimeDoes) {
  __builtin_cpu_init();
  EXPECT_EQ(cpu_supports("avx2"), static_cast<bool>(__builtin_cpu_supports("avx2")));
  EXPECT_EQ(cpu_supports("avx512f"), static_cast<bool>(__builtin_cpu_supports("avx512f")));
  EXPECT_EQ(cpu_supports("avx512bw"), static_cast<bool>(__builtin_cpu_supports("avx512bw")));
  EXPECT_EQ(cpu_supports("avx512cd"), static_cast<bool>(__builtin_cpu_supports("avx512cd")));
  EXPECT_EQ(cpu_supports("avx512vbmi"), static_cast<bool>(__builtin_cpu_supports("avx512vbmi")));
  EXPECT_EQ(cpu_supports("avx512vbmi2"), static_cast<bool>(__builtin_cpu_supports("avx512vbmi2")));
  EXPECT_EQ(cpu_supports("bmi"), static_cast<bool>(__builtin_cpu_supports("bmi")));
  EXPECT_EQ(cpu_supports("bmi2"), static_cast<bool>(__builtin_cpu_supports("bmi2")));
  EXPECT_EQ(cpu_supports("popcnt"), static_cast<bool>(__builtin_cpu_supports("popcnt")));
}
#endif

}  // namespace
}  // namespace simd
