// SPDX-License-Identifier: MIT
#include "simd/code_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

// The names in `list`, split at its spaces.
std::vector<std::string> words(std::string_view list) {
  std::vector<std::string> names;
  while (!list.empty()) {
    const std::string_view name = list.substr(0, list.find(' '));
    list.remove_prefix(std::min(list.size(), name.size() + 1));
    names.emplace_back(name);
  }
  return names;
}

// The sets that this build has, as VECTOR_PATHS and the processor built
// for say: every set of the processor for "auto", the named one and those
// after it otherwise, none for "portable".
std::string sets_this_build_has() {
  const std::string_view wanted = SIMD_VECTOR_PATHS;
  if (wanted == "portable") return "";
#if defined(__x86_64__)
  if (wanted == "avx2") return "avx2 sse4";
  if (wanted == "sse4") return "sse4";
  return "avx512 avx2 sse4";
#elif defined(__aarch64__)
  return "neon";
#elif defined(__powerpc64__) && defined(__LITTLE_ENDIAN__)
  return "vsx";
#elif defined(__s390x__)
  return "zvector";
#else
  return "";
#endif
}

// A processor's report, and the vector paths that it runs, fastest first,
// split by spaces, whatever this build has.
struct report_case {
  std::string what;
  processor_report report;
  std::string sets;
};

std::vector<report_case> report_cases() {
  std::vector<report_case> cases;
#if defined(__x86_64__)
  for (const test_support::synthetic_processor& p : test_support::synthetic_processors())
    cases.push_back({p.what, p.report, p.sets});
#else
  // Elsewhere the processor's own sets are in its baseline, but for IBM
  // Z's vector facility, which runs only where AT_HWCAP reports it (bit 11).
  processor_report vector_facility;
  vector_facility.hwcap = std::uint64_t{1} << 11;
#if defined(__aarch64__)
  cases = {{"nothing reported", {}, "neon"}, {"bit 11 of AT_HWCAP", vector_facility, "neon"}};
#elif defined(__powerpc64__) && defined(__LITTLE_ENDIAN__)
  cases = {{"nothing reported", {}, "vsx"}, {"bit 11 of AT_HWCAP", vector_facility, "vsx"}};
#elif defined(__s390x__)
  cases = {{"nothing reported", {}, ""}, {"bit 11 of AT_HWCAP", vector_facility, "zvector"}};
#else
  cases = {{"nothing reported", {}, ""}, {"bit 11 of AT_HWCAP", vector_facility, ""}};
#endif
#endif
  return cases;
}

// The paths kept on a processor that runs `sets`: those of them that the
// build has, in the same order, then the portable one.
std::vector<std::string> kept(std::string_view sets) {
  const std::vector<std::string> built = words(sets_this_build_has());
  std::vector<std::string> names;
  for (const std::string& set : words(sets))
    if (std::ranges::find(built, set) != built.end()) names.push_back(set);
  names.emplace_back("portable");
  return names;
}

std::vector<std::string> names_chosen(const path_choice<job>& chosen) {
  std::vector<std::string> names;
  for (const code_path<job>& p : chosen.all()) names.emplace_back(p.name);
  return names;
}

// Each kept path is the kernel of the set it is named for, whatever the
// processor; the portable one always is, last; the best is the first kept.
TEST(CodePaths, EachKeptPathIsTheKernelOfItsSet) {
  std::vector<processor_report> reports = {this_processor(), processor_report{}};
  for (const report_case& c : report_cases()) reports.push_back(c.report);
  for (const processor_report& report : reports) {
    const path_choice<job> chosen = choose<job>(each_kernel, portable, report);
    for (const code_path<job>& p : chosen.all()) {
      const int k = p.run();
      EXPECT_STREQ(k < 0 ? "portable" : every_declaration[static_cast<std::size_t>(k)].name,
                   p.name);
    }
    EXPECT_EQ(chosen.best(), chosen.all().front().run);
    EXPECT_EQ(chosen.all().back().run, portable);
  }
}

// On each made-up processor, the choice keeps exactly the sets that its row
// says it runs and the build has, fastest first, then the portable path.
TEST(CodePaths, KeepsTheSetsThatTheProcessorRunsInOrder) {
  for (const report_case& c : report_cases())
    EXPECT_EQ(names_chosen(choose<job>(each_kernel, portable, c.report)), kept(c.sets)) << c.what;
}

// A build has the sets of the processor it is built for alone, in the
// order of every_set, as VECTOR_PATHS picks them.
TEST(CodePaths, BuildsOnlyTheSetsOfThisProcessor) {
  std::vector<std::string> names;
  names.reserve(built_sets.size());
  for (const set_declaration& set : built_sets) names.emplace_back(set.name);
  EXPECT_EQ(names, words(sets_this_build_has())) << "VECTOR_PATHS=" << SIMD_VECTOR_PATHS;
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
