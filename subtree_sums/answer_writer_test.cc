// SPDX-License-Identifier: MIT
#include "subtree_sums/answer_writer_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "int_stream/int_writer.h"
#include "test_support/int_edges.h"

namespace subtree_sums {
namespace {

// Every path writes runs of every length (the vector paths' whole groups
// and the rest after them) as decimal text and a space each, at most
// longest_answer bytes an answer, and stores nothing further than the
// writer's slack past the end of what it wrote. The room is the heap
// block's end, so that AddressSanitizer sees any store past it. The
// portable path is always among them, last.
TEST(AnswerWriter, EveryPathWritesRunsOfEveryLengthAsDecimalText) {
  const std::vector<std::int32_t> values = test_support::formatting_edges();
  std::vector<packed_answer> texts(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) texts[i] = pack_answer(values[i]);
  ASSERT_STREQ(run_writer_paths().all().back().name, "portable");
  for (const run_writer_path& path : run_writer_paths().all()) {
    for (std::size_t start = 0; start < 9; ++start) {
      for (std::size_t count = 0; start + count <= texts.size() && count <= 40; ++count) {
        std::string expected;
        for (std::size_t i = start; i < start + count; ++i)
          expected += std::to_string(values[i]) + " ";
        const std::size_t room = count * longest_answer + int_stream::writer_slack;
        const auto out = std::make_unique<char[]>(room);
        std::memset(out.get(), '#', room);
        const char* end = path.run(out.get(), texts.data() + start, count);
        const auto size = static_cast<std::size_t>(end - out.get());
        ASSERT_EQ(std::string_view(out.get(), size), expected)
            << path.name << " from " << start << ", " << count << " answers";
        const std::size_t reach = std::min(room, size + int_stream::writer_slack);
        ASSERT_EQ(std::string_view(out.get() + reach, room - reach), std::string(room - reach, '#'))
            << path.name << " stored past its slack";
      }
    }
  }
}

// A run of the longest answers that fills the writer's room to its very
// end: every store stays inside the writer (under AddressSanitizer, a store
// past it would fail here), nothing is flushed early, and the text is
// whole.
TEST(AnswerWriter, TheLongestAnswersEndingAtTheWritersEndStayInsideIt) {
  const packed_answer longest = pack_answer(-2147483647 - 1);
  for (const run_writer_path& path : run_writer_paths().all()) {
    for (std::size_t count : {std::size_t{1}, std::size_t{7}, std::size_t{8}, std::size_t{64}}) {
      auto w = std::make_unique<int_stream::int_writer>();
      std::string text;
      int_stream::open_string_writer(*w, &text);
      const std::size_t run = count * longest_answer;
      // Filler up to the last run's bytes.
      for (std::size_t left = int_stream::writer_capacity - run; left > 0;) {
        const std::size_t n = std::min<std::size_t>(left, 4096);
        char* at = int_stream::room(*w, n);
        std::memset(at, 'x', n);
        int_stream::commit(*w, at + n);
        left -= n;
      }
      const std::vector<packed_answer> texts(count, longest);
      char* at = int_stream::room(*w, run);
      int_stream::commit(*w, path.run(at, texts.data(), count));
      EXPECT_TRUE(text.empty()) << path.name << ": flushed before the block was full";
      ASSERT_EQ(int_stream::finish_output(*w, ""), "");
      std::string expected(int_stream::writer_capacity - run, 'x');
      for (std::size_t i = 0; i < count; ++i) expected += "-2147483648 ";
      EXPECT_EQ(text, expected) << path.name << ", " << count << " answers";
    }
  }
}

}  // namespace
}  // namespace subtree_sums
