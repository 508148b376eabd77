// SPDX-License-Identifier: MIT
#include "simd/code_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "simd/cpu_features.h"
#include "test_support/synthetic_processors.h"

namespace simd {
namespace {

using job = int (*)();
// Each set's kernel says which set it is for: its place in every_set.
template <class Set, class... Sets>
int kernel_of(set_list<Sets...> /*sets*/) {
  const bool is[] = {std::is_same_v<Set, Sets>...};
  int k = 0;
  while (!is[k]) ++k;
  return k;
}
int portable() { return -1; }
// What a job's table gives choose(): the kernel of each set it asks for.
constexpr auto each_kernel = []<class Set>() -> job {
  return [] { return kernel_of<Set>(every_set{}); };
};

// What the choice must keep, by the promise itself: in the order of
// every_set, each set that the build has and the processor of `report`
// runs, then the portable path.
std::vector<std::string> runnable(const processor_report& report) {
  std::vector<std::string> list;
  for (const set_declaration& set : built_sets)
    if (runs(set, report)) list.emplace_back(set.name);
  list.emplace_back("portable");
  return list;
}

// Each kept path is the kernel of the set it is named for, the fastest
// first whatever the processor; the portable one always is, last; the best
// is the first kept.
TEST(CodePaths, KeepsTheKernelsOfTheSetsThatTheProcessorRunsInOrder) {
  std::vector<processor_report> reports = {this_processor(), processor_report{}};
  for (const test_support::synthetic_processor& p : test_support::synthetic_processors())
    reports.push_back(p.report);
  for (const processor_report& report : reports) {
    const path_choice<job> chosen = choose<job>(each_kernel, portable, report);
    std::vector<std::string> names;
    for (const code_path<job>& p : chosen.all()) {
      names.emplace_back(p.name);
      const int k = p.run();
      EXPECT_STREQ(k < 0 ? "portable" : every_declaration[static_cast<std::size_t>(k)].name,
                   p.name);
    }
    EXPECT_EQ(names, runnable(report));
    EXPECT_EQ(chosen.best(), chosen.all().front().run);
    EXPECT_EQ(chosen.all().back().run, portable);
  }
}

// A build has the sets of the processor it is built for alone, in the
// order of every_set.
TEST(CodePaths, BuildsOnlyTheSetsOfThisProcessor) {
  std::size_t k = 0;
  for (const set_declaration& set : built_sets) {
    EXPECT_TRUE(set.for_this_processor) << set.name;
    while (k < every_declaration.size() && std::string_view(every_declaration[k].name) != set.name)
      ++k;
    EXPECT_LT(k, every_declaration.size()) << set.name << " out of order";
  }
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
