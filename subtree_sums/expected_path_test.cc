// SPDX-License-Identifier: MIT
// Which kernel each job takes on the processor that runs the test, held to
// what the one who runs it knows of that processor: EXPECTED_VECTOR_PATH,
// which tests/cpu_models.sh sets for each of qemu's x86-64 models, the
// cross presets for the model they run under, and .ci/run for IBM Z
// without its vector facility. Nothing else knows it, so this test is its
// own program: ctest runs it only in the emulated builds, whose test
// presets set the variable, and the script runs it on each model.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "simd/cpu_features.h"
#include "test_support/chosen_paths.h"

namespace subtree_sums {
namespace {

TEST(KernelChoice, EachJobTakesThePathThatThisProcessorShouldGet) {
  const char* expected = std::getenv("EXPECTED_VECTOR_PATH");
  ASSERT_NE(expected, nullptr)
      << "EXPECTED_VECTOR_PATH, the path that this processor should get, is not set: the test "
         "presets of the emulated builds and tests/cpu_models.sh set it";
  EXPECT_EQ(test_support::chosen_paths(simd::this_processor()),
            std::vector<std::string>(3, expected));
}

}  // namespace
}  // namespace subtree_sums
