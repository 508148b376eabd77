// SPDX-License-Identifier: MIT
#include "simd/code_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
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

// What the choice must keep of `table`, by the promise itself: in the order
// of instruction_sets, each set that the table gives a kernel for and whose
// features this processor has.
std::vector<std::string> runnable(std::initializer_list<kernel_row<job>> table) {
  std::vector<std::string> list;
  for (const instruction_set_info& set : instruction_sets) {
    for (const kernel_row<job>& row : table)
      if (row.set == set.set && row.run != nullptr && cpu_supports(set.features))
        list.emplace_back(set.name);
  }
  return list;
}

// A kernel is kept only where the build has it and the processor has every
// feature of its set, the fastest first whatever the table's order; the
// portable one always is, last; the best is the first kept.
TEST(CodePaths, KeepsTheRunnableKernelsInOrderAndPicksTheFirst) {
  using set = instruction_set;
  const std::initializer_list<kernel_row<job>> tables[] = {
      {{set::portable, portable}},
      {{set::avx2, nullptr}, {set::portable, portable}},
      {{set::portable, portable}, {set::avx2, narrow}},
      {{set::avx512, wide}, {set::sse4, narrow}, {set::portable, portable}},
      {{set::neon, narrow}, {set::avx512, wide}, {set::avx2, narrow}, {set::portable, portable}},
  };
  for (const auto& table : tables) {
    const path_choice<job> chosen = choose(table);
    EXPECT_EQ(names(chosen), runnable(table));
    EXPECT_EQ(chosen.best(), chosen.all().front().run);
    EXPECT_EQ(chosen.all().back().run, portable);
    EXPECT_STREQ(chosen.all().back().name, "portable");
  }
  const bool avx512 = cpu_supports(SIMD_AVX512_FEATURES);
  EXPECT_EQ(choose<job>({{set::portable, portable}, {set::avx512, wide}}).best()(), avx512 ? 1 : 3);
}

TEST(CodePaths, ReadsFeatureListsWholeAndRefusesUnknownNames) {
  EXPECT_TRUE(cpu_supports(""));
  EXPECT_FALSE(cpu_supports("no-such-feature"));
  EXPECT_FALSE(cpu_supports("avx2,no-such-feature"));
  // A list holds only if each of its names does.
  for (const instruction_set_info& set : instruction_sets) {
    std::string_view list = set.features;
    bool each = true;
    while (!list.empty()) {
      const std::size_t comma = list.find(',');
      each = each && cpu_supports(list.substr(0, comma));
      list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
    }
    EXPECT_EQ(cpu_supports(set.features), each) << set.name;
  }
#if !defined(__x86_64__)
  EXPECT_FALSE(cpu_supports(SIMD_AVX2_FEATURES));
  EXPECT_FALSE(cpu_supports(SIMD_SSE4_FEATURES));
#endif
}

#if defined(__x86_64__) && defined(__GNUC__)
// The processor is asked directly, not through the compiler's runtime:
// both must agree on every feature, the system's saving of the registers
// included.
TEST(CodePaths, AsksTheProcessorAsTheCompilersRuntimeDoes) {
  __builtin_cpu_init();
#define SIMD_EXPECT_AGREES(name) \
  EXPECT_EQ(cpu_supports(name), static_cast<bool>(__builtin_cpu_supports(name))) << name
  SIMD_EXPECT_AGREES("ssse3");
  SIMD_EXPECT_AGREES("sse4.1");
  SIMD_EXPECT_AGREES("sse4.2");
  SIMD_EXPECT_AGREES("popcnt");
  SIMD_EXPECT_AGREES("avx");
  SIMD_EXPECT_AGREES("avx2");
  SIMD_EXPECT_AGREES("bmi");
  SIMD_EXPECT_AGREES("bmi2");
  SIMD_EXPECT_AGREES("avx512f");
  SIMD_EXPECT_AGREES("avx512bw");
  SIMD_EXPECT_AGREES("avx512cd");
  SIMD_EXPECT_AGREES("avx512vbmi");
  SIMD_EXPECT_AGREES("avx512vbmi2");
#undef SIMD_EXPECT_AGREES
}
#endif

}  // namespace
}  // namespace simd
