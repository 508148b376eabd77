// SPDX-License-Identifier: MIT
#include "subtree_sums/answer_writer_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "int_stream/int_writer.h"
#include "test_support/int_edges.h"

namespace subtree_sums {
namespace {

// A table of the packed answers of `values`, slot i holding values[i].
std::vector<packed_answer> table_of(const std::vector<std::int32_t>& values) {
  std::vector<packed_answer> table(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) table[i] = pack_answer(values[i]);
  return table;
}

// What `path` writes for `queries` into a room of its own, ending at the
// heap block's end so that AddressSanitizer sees any store past it; checks
// that nothing lands further than the writer's slack past the text. The
// text, and how many queries it answered.
struct written {
  std::string text;
  std::size_t count;
};
written write_run(const run_writer_path& path, std::span<const packed_answer> table,
                  const std::vector<std::int32_t>& queries, bool lines = false) {
  const std::size_t room = queries.size() * longest_answer + int_stream::writer_slack;
  const auto out = std::make_unique<char[]>(room);
  std::memset(out.get(), '#', room);
  const answers_written w = path.run(out.get(), table, queries, answer_chars_for(lines));
  const auto size = static_cast<std::size_t>(w.end - out.get());
  EXPECT_LE(size, w.count * longest_answer) << path.name;
  const std::size_t reach = std::min(room, size + int_stream::writer_slack);
  EXPECT_EQ(std::string_view(out.get() + reach, room - reach), std::string(room - reach, '#'))
      << path.name << " stored past its slack";
  return {std::string(out.get(), size), w.count};
}

// Every path writes runs of every length (the vector paths' whole groups
// and the rest after them), looking each answer up in the table wherever
// it lies, as decimal text and a space each, or a line feed each. The
// portable path is always among them, last.
TEST(AnswerWriter, EveryPathWritesTheAnswersOfRunsOfEveryLengthAsDecimalText) {
  const std::vector<std::int32_t> values = test_support::formatting_edges();
  const std::vector<packed_answer> table = table_of(values);
  ASSERT_STREQ(run_writer_paths().all().back().name, "portable");
  for (const run_writer_path& path : run_writer_paths().all()) {
    for (const bool lines : {false, true}) {
      for (std::size_t start = 0; start < 9; ++start) {
        for (std::size_t count = 0; count <= 70; ++count) {
          // Slots far apart and out of order, the last one among them.
          std::vector<std::int32_t> queries;
          std::string expected;
          for (std::size_t i = start; i < start + count; ++i) {
            const std::size_t slot = (i * 37) % values.size();
            queries.push_back(static_cast<std::int32_t>(slot));
            expected += std::to_string(values[slot]) + (lines ? "\n" : " ");
          }
          const written w = write_run(path, table, queries, lines);
          ASSERT_EQ(w.text, expected) << path.name << " from " << start << ", " << count;
          ASSERT_EQ(w.count, count) << path.name << " from " << start << ", " << count;
        }
      }
    }
  }
}

// Every path stops just before the first query that the program must see
// to: one that names no slot of the table, or a slot whose answer is not
// rendered yet (0), wherever it falls in a vector's group, and writes all
// of the answers before it and none after.
TEST(AnswerWriter, EveryPathStopsBeforeAQueryOutsideTheTableOrNotRenderedYet) {
  const std::vector<std::int32_t> values = {5, -70, 800, -9000, 10000, 0, 123456789, -1};
  std::vector<packed_answer> table = table_of(values);
  constexpr std::int32_t unrendered = 5;
  table[unrendered] = 0;
  const auto slots = static_cast<std::int32_t>(table.size());
  const std::int32_t stops[] = {-1, slots, -2147483647 - 1, 2147483647, unrendered};
  for (const run_writer_path& path : run_writer_paths().all()) {
    for (const std::int32_t stop : stops) {
      for (std::size_t at = 0; at < 20; ++at) {
        std::vector<std::int32_t> queries;
        std::string expected;
        for (std::size_t i = 0; i < 20; ++i) {
          const auto slot = static_cast<std::int32_t>((i * 3) % 5);  // slots 0 to 4
          queries.push_back(i == at ? stop : slot);
          if (i < at) expected += std::to_string(values[static_cast<std::size_t>(slot)]) + " ";
        }
        const written w = write_run(path, table, queries);
        ASSERT_EQ(w.text, expected) << path.name << ": query " << stop << " at " << at;
        ASSERT_EQ(w.count, at) << path.name << ": query " << stop << " at " << at;
      }
    }
  }
}

// A run of the longest answers that fills the writer's room to its very
// end: every store stays inside the writer (under AddressSanitizer, a store
// past it would fail here), nothing is flushed early, and the text is
// whole.
TEST(AnswerWriter, TheLongestAnswersEndingAtTheWritersEndStayInsideIt) {
  const std::vector<packed_answer> table(3, pack_answer(-2147483647 - 1));
  for (const run_writer_path& path : run_writer_paths().all()) {
    for (std::size_t count : {std::size_t{1}, std::size_t{7}, std::size_t{8}, std::size_t{64}}) {
      auto w = std::make_unique<int_stream::int_writer>();
      std::string text;
      w->open_string(&text);
      const std::size_t run = count * longest_answer;
      // Filler up to the last run's bytes.
      for (std::size_t left = int_stream::writer_capacity - run; left > 0;) {
        const std::size_t n = std::min<std::size_t>(left, 4096);
        char* at = w->room(n);
        std::memset(at, 'x', n);
        w->commit(at + n);
        left -= n;
      }
      const std::vector<std::int32_t> queries(count, 2);
      char* at = w->room(run);
      w->commit(path.run(at, table, queries, spaced_answers).end);
      EXPECT_TRUE(text.empty()) << path.name << ": flushed before the block was full";
      ASSERT_EQ(w->finish_output(""), "");
      std::string expected(int_stream::writer_capacity - run, 'x');
      for (std::size_t i = 0; i < count; ++i) expected += "-2147483648 ";
      EXPECT_EQ(text, expected) << path.name << ", " << count << " answers";
    }
  }
}

}  // namespace
}  // namespace subtree_sums
