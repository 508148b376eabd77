// SPDX-License-Identifier: MIT
#include "subtree_sums/packed_answer.h"
#include "subtree_sums/put_packed_answer.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "test_support/int_edges.h"

namespace subtree_sums {
namespace {

// Both ways of writing a packed answer give the decimal text and a space,
// and touch no byte past their room.
TEST(PackedAnswer, BothPathsWriteTheTextOfEveryMagnitude) {
  for (std::int32_t v : test_support::formatting_edges()) {
    const std::string want = std::to_string(v) + " ";
    const packed_answer p = pack_answer(v);
    ASSERT_NE(p, 0U) << v;
    for (auto put : {put_packed_answer, put_packed_answer_portable}) {
      char out[packed_answer_room + 1];
      std::memset(out, '#', sizeof out);
      const std::string_view got(out, static_cast<std::size_t>(put(out, p, ' ') - out));
      ASSERT_EQ(got, want) << v;
      ASSERT_EQ(out[packed_answer_room], '#') << v;
    }
  }
}

// Answers written back to back each end where the next begins, whatever
// the slack bytes that each store leaves behind, each with its separator.
TEST(PackedAnswer, AnswersBackToBackOverwriteEachOthersSlack) {
  const std::int32_t values[] = {-2147483647 - 1, 0, 123456789, -5, 1000000000, 7, -99999999};
  std::string expected;
  for (std::int32_t v : values) expected += std::to_string(v) + "\n";
  for (auto put : {put_packed_answer, put_packed_answer_portable}) {
    char out[sizeof values / sizeof values[0] * packed_answer_room];
    char* at = out;
    for (std::int32_t v : values) at = put(at, pack_answer(v), '\n');
    EXPECT_EQ(std::string_view(out, static_cast<std::size_t>(at - out)), expected);
  }
}

}  // namespace
}  // namespace subtree_sums
