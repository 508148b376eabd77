/*
 * Holds each answer path this processor can run against put_answer, byte for byte, over slices of
 * packed edge values. A second test pins the order of the path list and that best_answer_writer
 * picks its front. Paths the processor lacks are not in the list, so they go untested here.
 */
#include "int_stream/answer_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/int_edges.h"

namespace int_stream {
namespace {

// Every path writes runs of every length (the vector paths' whole groups
// and the rest after them) as put_answer would, and stays inside its room.
TEST(AnswerWriter, EveryPathWritesRunsOfEveryLengthAsPutAnswer) {
  const std::vector<std::int32_t> values = test_support::formatting_edges();
  std::vector<packed_answer> texts(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) texts[i] = pack_answer(values[i]);
  for (const answer_path& path : supported_answer_paths()) {
    // Moving the start shifts the same values to other places within a vector path's groups.
    for (std::size_t start = 0; start < 9; ++start) {
      // Count 0 is included: an empty run must return `out` itself.
      for (std::size_t count = 0; start + count <= texts.size() && count <= 40; ++count) {
        std::string expected;
        for (std::size_t i = start; i < start + count; ++i) {
          char text[16];
          expected.append(text, static_cast<std::size_t>(put_answer(text, values[i]) - text));
        }
        const std::size_t room = count * packed_answer_room + answer_run_slack;
        // The extra byte, at index `room`, is a guard: a path may scribble over the slack before
        // it, but a changed '#' shows a write beyond.
        std::vector<char> out(room + 1, '#');
        const char* end = path.write(out.data(), texts.data() + start, count);
        ASSERT_EQ(std::string_view(out.data(), static_cast<std::size_t>(end - out.data())),
                  expected)
            << path.name << " from " << start << ", " << count << " answers";
        ASSERT_EQ(out[room], '#') << path.name;
      }
    }
  }
}

TEST(AnswerWriter, ThePortablePathIsAlwaysThereAndLast) {
  const auto paths = supported_answer_paths();
  ASSERT_FALSE(paths.empty());
  EXPECT_STREQ(paths.back().name, "portable");
  EXPECT_EQ(best_answer_writer(), paths.front().write);
}

}  // namespace
}  // namespace int_stream
