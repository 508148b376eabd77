#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "test_support/run_program.h"

namespace {

using test_support::program_result;
using test_support::run_program;
using test_support::stdout_kind;

std::string file_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(Programs, AnswerTheBundledExamples) {
  const std::pair<const char*, const char*> programs[] = {
      {SUBTREE_SUMS, "subtree-sums"},
      {SUBTREE_SUMS_ONDEMAND, "subtree-sums-ondemand"},
      {COLUMN_PAIRS, "column-pairs"},
  };
  for (auto [path, name] : programs) {
    const std::string base = std::string(EXAMPLES_DIR) + "/" + name;
    program_result r = run_program(path, file_text(base + ".in"));
    EXPECT_EQ(r.status, 0) << name;
    EXPECT_EQ(r.out, file_text(base + ".out")) << name;
    EXPECT_EQ(r.err, "") << name;
  }
}

struct failure_case {
  const char* path;
  std::string input;
  stdout_kind out;
  std::string expected_out;
  std::string expected_err;
};

TEST(Programs, FailWithOneLineAndStatusOneKeepingEarlierAnswers) {
  const failure_case cases[] = {
      {SUBTREE_SUMS, "1 5 3 1 1 x", stdout_kind::captured, "5 5 ",
       "subtree-sums: query 3: expected an integer, found \"x\"\n"},
      {SUBTREE_SUMS, "3 1 1 1 2 1 1 2 1 1", stdout_kind::captured, "",
       "subtree-sums: node 1 lies on a cycle reachable from node 1\n"},
      {SUBTREE_SUMS_ONDEMAND, "4 1 2 3 4 2 1 4 3 3 4 2 1 3", stdout_kind::captured, "3 ",
       "subtree-sums-ondemand: query 2: node 3 lies on a cycle\n"},
      {COLUMN_PAIRS, "4 2 0 1 200 5", stdout_kind::captured, "",
       "column-pairs: second list, pair 1: row 200, column 5 lies outside the 105 x 105 grid\n"},
      {SUBTREE_SUMS, "1 5 1 1", stdout_kind::dev_full, "",
       "subtree-sums: write error: No space left on device\n"},
      {SUBTREE_SUMS_ONDEMAND, "1 5 1 1", stdout_kind::closed, "",
       "subtree-sums-ondemand: write error: Bad file descriptor\n"},
      {COLUMN_PAIRS, "2 2 0 0", stdout_kind::dev_full, "",
       "column-pairs: write error: No space left on device\n"},
  };
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.expected_err);
    program_result r = run_program(c.path, c.input, c.out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.expected_out);
    EXPECT_EQ(r.err, c.expected_err);
  }
}

TEST(Programs, AnswerEachQueryBeforeTheNextIsSent) {
  for (const char* path : {SUBTREE_SUMS, SUBTREE_SUMS_ONDEMAND}) {
    SCOPED_TRACE(path);
    test_support::live_program p = test_support::start_program(path);
    test_support::send(p, "3\n1 2 3\n2 1\n3 1\n3\n1\n");
    EXPECT_EQ(test_support::receive(p, 2, 10000), "6 ");
    test_support::send(p, "2\n");
    EXPECT_EQ(test_support::receive(p, 2, 10000), "2 ");
    test_support::send(p, "3\n");
    EXPECT_EQ(test_support::receive(p, 2, 10000), "3 ");
    // The last query is answered and the program ends with its input
    // still open.
    EXPECT_EQ(test_support::wait_exit(p, 10000), 0);
  }
}

TEST(Programs, EndWithoutWaitingForTheEndOfInput) {
  const std::pair<const char*, const char*> runs[] = {
      {SUBTREE_SUMS, "1 5 0\n"},
      {SUBTREE_SUMS_ONDEMAND, "0 1 0\n"},
      {COLUMN_PAIRS, "4 2 2 2 1 0 0 1 3 0 2 1\n"},
  };
  for (auto [path, input] : runs) {
    SCOPED_TRACE(path);
    test_support::live_program p = test_support::start_program(path);
    test_support::send(p, input);
    EXPECT_EQ(test_support::wait_exit(p, 10000), 0);
  }
}

}  // namespace
