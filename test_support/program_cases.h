// SPDX-License-Identifier: MIT
// Tables of program runs for the in-process tests.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>

#include "test_support/in_process.h"

namespace test_support {

struct program_case {
  const char* what;
  std::string input;
  std::string out;      // everything written, the answers before a failure too
  std::string failure;  // the one-line description, or empty
};

// Runs `program` on the case, reading whole blocks and, where
// `byte_by_byte`, one byte per read as well; then from a regular file, read
// by one thread and by several sharing it in chunks so small that their
// edges fall inside tokens, between a sign and its digits, inside a CRLF
// and on the case's error. Every run must be the same, and leave the
// file's offset in the same place.
template <class Program>
void expect_case(Program program, const program_case& c, bool byte_by_byte = true) {
  for (std::size_t read_size : {std::size_t{1}, int_stream::reader_capacity}) {
    if (read_size == 1 && !byte_by_byte) continue;
    SCOPED_TRACE(std::string(c.what) + ", read size " + std::to_string(read_size));
    const outcome o = run_on(program, c.input, read_size);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.failure, c.failure);
  }
  std::uint64_t alone = 0;
  const outcome one = run_on_file(program, c.input, {.threads = 1}, &alone);
  EXPECT_EQ(one.out, c.out) << c.what << ", from a file";
  EXPECT_EQ(one.failure, c.failure) << c.what << ", from a file";
  // Large inputs in chunks of a few bytes would take the tests long.
  const bool small = c.input.size() <= 4096;
  for (const auto& [threads, chunk] :
       {std::pair{4U, small ? 1 : 256}, std::pair{3U, small ? 5 : 999},
        std::pair{2U, small ? 64 : 4096}}) {
    SCOPED_TRACE(std::string(c.what) + ", from a file, " + std::to_string(threads) +
                 " threads, chunks of " + std::to_string(chunk));
    std::uint64_t rest_at = 0;
    const outcome o =
        run_on_file(program, c.input,
                    {.threads = threads, .chunk_size = static_cast<std::size_t>(chunk)}, &rest_at);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.failure, c.failure);
    EXPECT_EQ(rest_at, alone);
  }
}

// expect_case for every case.
template <class Program>
void expect_cases(Program program, std::initializer_list<program_case> cases,
                  bool byte_by_byte = true) {
  for (const program_case& c : cases) expect_case(program, c, byte_by_byte);
}

}  // namespace test_support
