// SPDX-License-Identifier: MIT
// Which kernel each job takes on a processor: on made-up reports of the
// processors the tests do not run on, and on this one
// (expected_path_test.cc holds each job to the path that the processor
// model an emulator runs should get).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "int_stream/scan_paths.h"
#include "simd/code_paths.h"
#include "simd/cpu_features.h"
#include "subtree_sums/answer_packer.h"
#include "subtree_sums/answer_writer_paths.h"
#include "test_support/built_sets.h"
#include "test_support/chosen_paths.h"
#include "test_support/synthetic_processors.h"

namespace subtree_sums {
namespace {

#if defined(__x86_64__)
bool built(std::string_view set) {
  const std::vector<std::string_view> sets = test_support::built_sets();
  return std::ranges::find(sets, set) != sets.end();
}

// Every job takes the fastest set that the processor runs and the build
// has, and the portable path where there is none. The made-up reports
// are of x86-64 processors, so only an x86-64 build has this test.
TEST(KernelChoice, EachJobTakesTheFastestSetThatAMadeUpProcessorRuns) {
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
    EXPECT_EQ(test_support::chosen_paths(p.report), std::vector<std::string>(3, expected))
        << p.what;
  }
}
#endif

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
