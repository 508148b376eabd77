#include "int_stream/int_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace int_stream {
namespace {

TEST(IntWriter, WritesPlainDecimal) {
  auto w = std::make_unique<int_writer>();
  std::string text;
  open_string_writer(*w, &text);
  for (std::int32_t v : {0, 7, -1, 10, -100, 2147483647, -2147483647 - 1}) write_answer(*w, v);
  write_int(*w, 42);
  EXPECT_TRUE(flush(*w));
  EXPECT_EQ(text, "0 7 -1 10 -100 2147483647 -2147483648 42");
}

TEST(IntWriter, KeepsEveryByteAcrossManyBlocks) {
  auto w = std::make_unique<int_writer>();
  std::string text;
  std::string expected;
  open_string_writer(*w, &text);
  for (std::int32_t i = 0; i < 100000; ++i) {
    write_answer(*w, -i * 21);
    expected += std::to_string(-i * 21) + " ";
  }
  EXPECT_EQ(finish_output(*w, ""), "");
  EXPECT_EQ(text, expected);
}

TEST(IntWriter, AFailedWriteIsReported) {
  auto w = std::make_unique<int_writer>();
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  open_fd_writer(*w, full);
  write_answer(*w, 1);
  EXPECT_EQ(finish_output(*w, ""), "write error: No space left on device");
  // A run's own failure is what it reports, even if its output failed too.
  write_answer(*w, 1);
  EXPECT_EQ(finish_output(*w, "query 2: bad"), "query 2: bad");
  ::close(full);

  open_fd_writer(*w, 1000);  // not an open descriptor
  write_answer(*w, 1);
  EXPECT_EQ(finish_output(*w, ""), "write error: Bad file descriptor");
}

}  // namespace
}  // namespace int_stream
