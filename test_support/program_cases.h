// SPDX-License-Identifier: MIT
// Tables of program runs for the in-process tests.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>

#include "test_support/in_process.h"

namespace test_support {

struct program_case {
  const char* what;
  std::string input;
  std::string out;      // everything written, the answers before a failure too
  std::string failure;  // the one-line description, or empty
};

// Runs `program` on the case, reading whole blocks and, where
// `byte_by_byte`, one byte per read as well: both must give the same run.
template <class Program>
void expect_case(Program program, const program_case& c, bool byte_by_byte = true) {
  for (std::size_t chunk : {std::size_t{1}, int_stream::reader_capacity}) {
    if (chunk == 1 && !byte_by_byte) continue;
    SCOPED_TRACE(std::string(c.what) + ", chunk " + std::to_string(chunk));
    const outcome o = run_on(program, c.input, chunk);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.failure, c.failure);
  }
}

// expect_case for every case.
template <class Program>
void expect_cases(Program program, std::initializer_list<program_case> cases,
                  bool byte_by_byte = true) {
  for (const program_case& c : cases) expect_case(program, c, byte_by_byte);
}

}  // namespace test_support
