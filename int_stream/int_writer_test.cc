// SPDX-License-Identifier: MIT
#include "int_stream/int_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "test_support/int_edges.h"
#include "test_support/write_answer.h"

namespace int_stream {
namespace {

TEST(IntWriter, WritesPlainDecimal) {
  auto w = std::make_unique<int_writer>();
  std::string text;
  w->open_string(&text);
  // The smallest value is spelled as a difference because 2147483648 does not fit an int, so
  // negating it would not give an int constant.
  for (std::int32_t v : {0, 7, -1, 10, -100, 2147483647, -2147483647 - 1})
    test_support::write_answer(*w, v);
  w->write_int(42);
  EXPECT_TRUE(w->flush());
  EXPECT_EQ(text, "0 7 -1 10 -100 2147483647 -2147483648 42");
}

TEST(IntWriter, FormatsEveryMagnitudeAsToChars) {
  const std::vector<std::int32_t> values = test_support::formatting_edges();
  for (std::int32_t v : values) {
    // put_int stores eight bytes at once even for short values, so the buffer must hold 11 bytes
    // whatever the value; 16 covers that.
    char ours[16];
    char theirs[16];
    const std::string_view a(ours, static_cast<std::size_t>(put_int(ours, v) - ours));
    const std::string_view b(
        theirs, static_cast<std::size_t>(std::to_chars(theirs, theirs + 16, v).ptr - theirs));
    ASSERT_EQ(a, b) << v;
  }
}

TEST(IntWriter, KeepsEveryByteAcrossManyBlocks) {
  // About 2.4 MB: more than one block of any size, into a string and into
  // a file, which takes smaller blocks.
  std::string expected;
  // The largest product is 299999 * 21 = 6299979, well inside 32 bits.
  for (std::int32_t i = 0; i < 300000; ++i) expected += std::to_string(-i * 21) + " ";
  auto w = std::make_unique<int_writer>();
  auto write_all_answers = [&] {
    for (std::int32_t i = 0; i < 300000; ++i) test_support::write_answer(*w, -i * 21);
    EXPECT_EQ(w->finish_output(""), "");
  };

  std::string text;
  w->open_string(&text);
  write_all_answers();
  EXPECT_EQ(text, expected);

  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  // finish_output closes the descriptor it was given, so the writer gets a duplicate and the
  // file's own stays open for reading back.
  w->open_fd(::dup(::fileno(file)));
  write_all_answers();
  // One byte more than expected, so that surplus output shows as a longer read instead of being
  // cut off unnoticed.
  std::string from_file(expected.size() + 1, '\0');
  // Reads from offset 0 explicitly, since the duplicate shares its file position with the original
  // and the writes have moved it to the end.
  ASSERT_EQ(::pread(::fileno(file), from_file.data(), from_file.size(), 0),
            static_cast<ssize_t>(expected.size()));
  from_file.resize(expected.size());
  EXPECT_EQ(from_file, expected);
  std::fclose(file);
}

TEST(IntWriter, EveryFailedWriteIsReportedAfterTheRunsOwnFailure) {
  auto w = std::make_unique<int_writer>();
  const struct {
    std::string failure;
    std::string reported;
  } cases[] = {
      {"", "write error: No space left on device"},
      {"query 2: bad", "query 2: bad\nwrite error: No space left on device"},
      // A read that stopped for the write error already says it.
      {"write error: No space left on device", "write error: No space left on device"},
  };
  for (const auto& c : cases) {
    // Every write to this device fails with ENOSPC. The answer stays in the block until
    // finish_output flushes it, so the error first arises there.
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    // Opening again clears the error kept from the previous case.
    w->open_fd(full);
    test_support::write_answer(*w, 1);
    EXPECT_EQ(w->finish_output(c.failure), c.reported);
    EXPECT_EQ(::close(full), -1);  // finish_output closed it
  }

  w->open_fd(1000);  // not an open descriptor
  test_support::write_answer(*w, 1);
  EXPECT_EQ(w->finish_output(""), "write error: Bad file descriptor");
  // With nothing to write, a missing descriptor is no error.
  w->open_fd(1000);
  EXPECT_EQ(w->finish_output(""), "");
}

}  // namespace
}  // namespace int_stream
