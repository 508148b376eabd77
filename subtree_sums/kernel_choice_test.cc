// SPDX-License-Identifier: MIT
// Which kernel each job takes on a processor: on made-up reports of the
// processors the tests do not run on, on the processor model that an
// emulator runs them on, and here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "int_stream/scan_paths.h"
#include "simd/code_paths.h"
#include "simd/cpu_features.h"
#include "subtree_sums/answer_packer.h"
#include "subtree_sums/answer_writer_paths.h"
#include "test_support/built_sets.h"
#include "test_support/synthetic_processors.h"

namespace subtree_sums {
namespace {

// The name of the path that each job takes on the processor of `report`:
// the scanner's, the packer's and the run writer's.
std::vector<std::string> best_paths(const simd::processor_report& report) {
  return {int_stream::scan_paths_for(report).all().front().name,
          packer_paths_for(report).all().front().name,
          run_writer_paths_for(report).all().front().name};
}

[[maybe_unused]] bool built(std::string_view set) {
  const std::vector<std::string_view> sets = test_support::built_sets();
  return std::ranges::find(sets, set) != sets.end();
}

// Every job takes the fastest set that the processor runs and the build
// has, and the portable path where there is none.
TEST(KernelChoice, EachJobTakesTheFastestSetThatAMadeUpProcessorRuns) {
#if !defined(__x86_64__)
  GTEST_SKIP() << "the made-up reports are of x86-64 processors";
#else
  for (const test_support::synthetic_processor& p : test_support::synthetic_processors()) {
    std::string expected = "portable";
    std::string_view sets = p.sets;
    while (!sets.empty()) {
      const std::string_view set = sets.substr(0, sets.find(' '));
      sets.remove_prefix(std::min(sets.size(), set.size() + 1));
      if (built(set)) {
        expected = set;
        break;
      }
    }
    EXPECT_EQ(best_paths(p.report), std::vector<std::string>(3, expected)) << p.what;
  }
#endif
}

// Run under an emulator's processor model, EXPECTED_VECTOR_PATH names the
// path that the model should get, and each job must take it.
TEST(KernelChoice, EachJobTakesThePathThatThisProcessorShouldGet) {
  const char* expected = std::getenv("EXPECTED_VECTOR_PATH");
  if (expected == nullptr) GTEST_SKIP() << "EXPECTED_VECTOR_PATH is not set";
  EXPECT_EQ(best_paths(simd::this_processor()), std::vector<std::string>(3, expected));
}

// Every job has a kernel for every set that the build has and this
// processor runs, so that each job's tests run them all; the sets that this
// processor cannot run are named, as not tested here.
TEST(KernelChoice, EveryBuiltSetThatThisProcessorRunsIsTestedInEveryJob) {
  auto has = [](const auto& paths, std::string_view name) {
    return std::ranges::any_of(paths.all(), [&](const auto& path) { return path.name == name; });
  };
  std::string not_run;
  for (const simd::set_declaration& set : simd::built_sets) {
    if (!simd::runs(set, simd::this_processor())) {
      if (!not_run.empty()) not_run += ", ";
      not_run += set.name;
      continue;
    }
    EXPECT_TRUE(has(int_stream::scan_paths(), set.name)) << "no scanner for " << set.name;
    EXPECT_TRUE(has(packer_paths(), set.name)) << "no packer for " << set.name;
    EXPECT_TRUE(has(run_writer_paths(), set.name)) << "no run writer for " << set.name;
  }
  if (!not_run.empty())
    GTEST_SKIP() << "built but not tested, since this processor cannot run them: " << not_run;
}

}  // namespace
}  // namespace subtree_sums
