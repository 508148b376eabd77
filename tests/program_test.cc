// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "int_stream/int_reader.h"
#include "int_stream/write_all.h"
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

// Each program's path and name, the one list of them.
struct named_program {
  const char* path;
  std::string name;
};

const named_program all_programs[] = {
    {SUBTREE_SUMS, "subtree-sums"},
    {SUBTREE_SUMS_ONDEMAND, "subtree-sums-ondemand"},
    {COLUMN_PAIRS, "column-pairs"},
};

// The name of the program at `path`.
std::string name_of(const char* path) {
  for (const named_program& p : all_programs)
    if (p.path == std::string(path)) return p.name;
  return path;
}

// A test's one bound on how long its live programs may take, all together,
// before they are taken to hang: never a measure of speed. Each test makes
// its programs answer a few bytes, which takes them well under a
// millisecond here, and at most seconds in a sanitizer build, under
// qemu-user (20 to 50 times slower) or on a loaded two-core machine. Only
// a program that hangs, which fails the test either way, reaches it.
class hang_guard {
 public:
  int left_ms() const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end_ - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
  }

 private:
  std::chrono::steady_clock::time_point end_ =
      std::chrono::steady_clock::now() + std::chrono::seconds(60);
};

TEST(Programs, AnswerTheBundledExamples) {
  for (const auto& [path, name] : all_programs) {
    const std::string base = std::string(EXAMPLES_DIR) + "/" + name;
    program_result r = run_program(path, file_text(base + ".in"));
    EXPECT_EQ(r.status, 0) << name;
    EXPECT_EQ(r.out, file_text(base + ".out")) << name;
    EXPECT_EQ(r.err, "") << name;
  }
}

// A file holding `text`, opened for reading, removed when done with.
class input_file {
 public:
  explicit input_file(const std::string& text) {
    const char* dir = std::getenv("TMPDIR");
    std::string name =
        std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/program_test_XXXXXX";
    fd_ = ::mkstemp(name.data());
    EXPECT_GE(fd_, 0) << name;
    ::unlink(name.c_str());
    EXPECT_EQ(::write(fd_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::lseek(fd_, 0, SEEK_SET);
  }
  ~input_file() { ::close(fd_); }
  input_file(const input_file&) = delete;
  input_file& operator=(const input_file&) = delete;

  int fd() const { return fd_; }

  // What a program started after the last one, `cat` say, would read.
  std::string rest() const {
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;)
      text.append(buf, static_cast<std::size_t>(n));
    return text;
  }

 private:
  int fd_ = -1;
};

program_result run_on_file(const char* path, const input_file& file) {
  test_support::run_options options;
  options.input_fd = file.fd();
  return run_program(path, "", options);
}

TEST(Programs, LeaveTheRestOfAFileForTheNextReader) {
  // As `{ program; cat; } < file`: the byte that ended the last value is
  // the first that cat gets, after success and after refused input alike.
  struct rest_case {
    const char* path;
    std::string input;
    int status;
    std::string out;
    std::string rest;
  };
  const std::string big(300000, ' ');  // past the first block read
  const int run = static_cast<int>(int_stream::run_length);
  // " 1" n times, and the answers "5 " to them.
  const auto ones = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += " 1";
    return text;
  };
  const auto fives = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "5 ";
    return text;
  };
  const rest_case cases[] = {
      {SUBTREE_SUMS, "1 5 2 1 1\nthe rest\n", 0, "5 5 ", "\nthe rest\n"},
      {SUBTREE_SUMS_ONDEMAND, "2 1 2 2 1 1 2 tail", 0, "2 ", " tail"},
      {COLUMN_PAIRS, "4 2 1 1 1 0 2 0\r\nnext", 0, "1", "\r\nnext"},
      {SUBTREE_SUMS, "1 5" + big + "1 1" + big + "end", 0, "5 ", big + "end"},
      {COLUMN_PAIRS, "2 2 0 0", 0, "0", ""},
      // Refused: the bad token is consumed, what follows it is not, even
      // where it was read in one run with the values after it.
      {SUBTREE_SUMS, "1 5 2 1 x1 tail", 1, "5 ", " tail"},
      {COLUMN_PAIRS, "200 2 0 0 tail", 1, "", " tail"},
      {SUBTREE_SUMS, "1 5 4 1 100005 1 1 tail", 1, "5 ", " 1 1 tail"},
      // Refused as the last value of a run that a token for read_int ended.
      {SUBTREE_SUMS, "1 5 3 1 100005 +1 tail", 1, "5 ", " +1 tail"},
      {COLUMN_PAIRS, "4 2 3 0  1 0  200 5 +1 1", 1, "", " +1 1"},
      {SUBTREE_SUMS_ONDEMAND, "3 1 1 1 2 1 100005 1 1 1 tail", 1, "", " 1 1 1 tail"},
      // More queries than a run holds, of a forest that names the last
      // slot: refused in the first run, in the second, and all answered.
      {SUBTREE_SUMS,
       "2 5 7 100004 1 " + std::to_string(run + 6) + " 1 100005" + ones(run + 4) + " tail", 1, "5 ",
       ones(run + 4) + " tail"},
      {SUBTREE_SUMS_ONDEMAND,
       "2 5 7 100004 1 " + std::to_string(run + 6) + ones(run + 1) + " x" + ones(4) + " tail", 1,
       fives(run + 1), ones(4) + " tail"},
      {SUBTREE_SUMS, "2 5 7 100004 1 " + std::to_string(run + 6) + ones(run + 6) + " rest", 0,
       fives(run + 6), " rest"},
      {COLUMN_PAIRS, "4 2 3 0  1 0  200 5  1 1 tail", 1, "", "  1 1 tail"},
  };
  for (const rest_case& c : cases) {
    SCOPED_TRACE(c.path + std::string(" on \"") + c.input.substr(0, 40) + "\"");
    input_file file(c.input);
    const program_result r = run_on_file(c.path, file);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(file.rest(), c.rest);
  }
}

// A file run with many threads and tiny chunks, beside the same run with
// one: the same answers, message, status and rest of the file for the
// next reader, wherever the end of the values or the error falls.
TEST(ProgramThreads, AnswerAFileAsOneThreadDoes) {
  const auto queries = [](int count, int bad_at, const std::string& bad) {
    std::string text = "3\n4 -5 6\n2 1\r\n3 2\n" + std::to_string(count) + "\n";
    for (int i = 1; i <= count; ++i)
      text += (i == bad_at ? bad : std::to_string(i % 5)) + (i % 7 == 0 ? "\r\n" : " ");
    return text + "rest of the file\n";
  };
  const auto marks = [](int first, int second, int bad_at, const std::string& bad) {
    std::string text = "105 105 " + std::to_string(first) + " " + std::to_string(second) + "\n";
    for (int i = 0; i < 2 * (first + second); ++i)
      text += (i == bad_at ? bad : std::to_string((i * 37) % 105)) + (i % 2 == 0 ? " " : "\n");
    return text + "rest";
  };
  struct threads_case {
    const char* path;
    std::string input;
  };
  const threads_case cases[] = {
      {SUBTREE_SUMS, queries(2000, 0, "")},
      {SUBTREE_SUMS_ONDEMAND, queries(2000, 0, "")},
      {SUBTREE_SUMS, queries(2000, 3, "x")},              // in the first chunk
      {SUBTREE_SUMS_ONDEMAND, queries(2000, 1999, "-")},  // in the last
      {SUBTREE_SUMS, queries(2000, 1000, "100005")},
      {SUBTREE_SUMS_ONDEMAND, queries(2000, 1500, "99999999999")},
      {SUBTREE_SUMS, queries(2000, 0, "").substr(0, 3000)},  // the input ends early
      {COLUMN_PAIRS, marks(700, 800, -1, "")},
      {COLUMN_PAIRS, marks(700, 800, 2, "+x")},
      {COLUMN_PAIRS, marks(700, 800, 1401, "200")},  // a column, across the lists
      {COLUMN_PAIRS, marks(700, 800, 2998, "-200")},
      {COLUMN_PAIRS, marks(700, 800, -1, "").substr(0, 5000)},
  };
  for (const threads_case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " on " + std::to_string(c.input.size()) + " bytes");
    const input_file alone_file(c.input);
    test_support::run_options options;
    options.input_fd = alone_file.fd();
    options.args = {"--threads=1"};
    const program_result alone = run_program(c.path, "", options);
    const std::string alone_rest = alone_file.rest();
    EXPECT_FALSE(alone.out.empty() && alone.err.empty());
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-j4", "--chunk-size=64"},
          std::vector<std::string>{"--threads", "3", "--chunk-size=100"}}) {
      const input_file file(c.input);
      options.input_fd = file.fd();
      options.args = args;
      const program_result shared = run_program(c.path, "", options);
      EXPECT_EQ(shared.status, alone.status);
      EXPECT_TRUE(shared.out == alone.out)
          << shared.out.size() << " bytes, not " << alone.out.size();
      EXPECT_EQ(shared.err, alone.err);
      EXPECT_EQ(file.rest(), alone_rest);
    }
  }
}

// A write that fails midway, with threads as with one: the answers before
// it out, the failure said once, and SIGPIPE at its default still ends
// the program quietly.
TEST(ProgramThreads, StopAtAFailedWriteAsOneThreadDoes) {
  std::string input = "1 1234567 100000";
  for (int i = 0; i < 100000; ++i) input += " 1";
  for (const char* path : {SUBTREE_SUMS, SUBTREE_SUMS_ONDEMAND}) {
    SCOPED_TRACE(path);
    const input_file file(input);
    test_support::run_options options;
    options.input_fd = file.fd();
    options.args = {"-j4", "--chunk-size=4K"};
    options.out = stdout_kind::dev_full;
    program_result r = run_program(path, "", options);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(": write error: No space left on device\n"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    ::lseek(file.fd(), 0, SEEK_SET);
    options.out = stdout_kind::broken_pipe;
    options.sigpipe_default = true;
    r = run_program(path, "", options);
    EXPECT_EQ(r.status, 128 + SIGPIPE);
    EXPECT_EQ(r.err, "");
  }
}

TEST(Programs, ReadInputsBackToBackFromOneFile) {
  for (const char* path : {COLUMN_PAIRS, SUBTREE_SUMS}) {
    SCOPED_TRACE(path);
    const bool columns = path == std::string(COLUMN_PAIRS);
    input_file file(columns ? "4 2 1 1 1 0 2 0\n3 1 0 0\n4 1 2 1 1 0 2 0 3 0\n"
                            : "1 5 1 1\n2 1 2 2 1 1 2\n0 1 7\n");
    const std::vector<std::string> expected = columns ? std::vector<std::string>{"1", "0", "1"}
                                                      : std::vector<std::string>{"5 ", "2 ", "0 "};
    for (const std::string& out : expected) {
      const program_result r = run_on_file(path, file);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, out);
    }
    EXPECT_EQ(file.rest(), "\n");
  }
}

TEST(Programs, WaitForASlowNonBlockingReaderOfTheirOutput) {
  // 1.6 MB of answers, more than any pipe holds, into a pipe that a parent
  // left non-blocking and reads slowly.
  std::string input = "1 1234567 200000";
  std::string expected;
  for (int i = 0; i < 200000; ++i) {
    input += " 1";
    expected += "1234567 ";
  }
  for (const char* path : {SUBTREE_SUMS, SUBTREE_SUMS_ONDEMAND}) {
    SCOPED_TRACE(path);
    const program_result r = run_program(path, input, stdout_kind::slow_nonblock);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Not EXPECT_EQ: a mismatch would print megabytes.
    EXPECT_TRUE(r.out == expected) << r.out.size() << " bytes of " << expected.size();
  }
}

TEST(Programs, SayABadTokenAtOnceWithoutWaitingForTheRestOfIt) {
  // The input stays open throughout, so a program that exits at all did not
  // wait for more of the token, and one that must wait shows it by taking
  // the byte that completes the token when it comes.
  struct live_case {
    const char* path;
    const char* input;
    std::string out;
    std::string err;            // said before it exits with status 1; empty: it waits
    const char* rest = "";      // for one that waits: the rest of the token, and more
    std::string rest_out = {};  // and what it answers then, before it exits with 0
  };
  const live_case cases[] = {
      // What has come of the token is quoted, and "..." says that more of
      // it may be on its way.
      {SUBTREE_SUMS, "2\n4 9\n2 1\n3\n1 x", "13 ",
       "subtree-sums: -:5:3: query 2: expected an integer, found \"x...\"\n"},
      // A lone sign needs the next byte: "-0 " is query 0.
      {SUBTREE_SUMS_ONDEMAND, "1 5 2 1 -", "5 ", "", "0 ", "0 "},
      {COLUMN_PAIRS, "3 3 1 1 1 #", "",
       "column-pairs: -:1:11: first list, pair 1, column: expected an integer, found \"#...\"\n"},
      {COLUMN_PAIRS, "3 3 1 1 1 99999999999", "",
       "column-pairs: -:1:11: first list, pair 1, column: \"99999999999...\" lies outside the "
       "32-bit range -2147483648 to 2147483647\n"},
  };
  const hang_guard guard;
  for (const live_case& c : cases) {
    SCOPED_TRACE(c.input);
    test_support::live_program p = test_support::start_program(c.path);
    test_support::send(p, c.input);
    std::string err;
    if (c.err.empty()) {
      EXPECT_EQ(test_support::receive(p, c.out.size(), guard.left_ms()), c.out);
      // Not ended by the time its answers came; a program that gave up on
      // the token could still be on its way out, which the rest shows.
      EXPECT_FALSE(test_support::has_exited(p));
      test_support::send(p, c.rest);
      EXPECT_EQ(test_support::receive(p, c.rest_out.size(), guard.left_ms()), c.rest_out);
      EXPECT_EQ(test_support::wait_exit(p, guard.left_ms(), &err), 0);
      EXPECT_EQ(err, "");
      continue;
    }
    EXPECT_EQ(test_support::wait_exit(p, guard.left_ms(), &err), 1);
    EXPECT_EQ(err, c.err);
  }
}

TEST(Programs, EndQuietlyBySigpipeUnlessItIsIgnored) {
  for (const char* path : {SUBTREE_SUMS, SUBTREE_SUMS_ONDEMAND, COLUMN_PAIRS}) {
    SCOPED_TRACE(path);
    const std::string input = path == std::string(COLUMN_PAIRS) ? "2 2 0 0" : "1 5 1 1";
    test_support::run_options options;
    options.out = stdout_kind::broken_pipe;
    options.sigpipe_default = true;
    program_result r = run_program(path, input, options);
    EXPECT_EQ(r.status, 128 + SIGPIPE);
    EXPECT_EQ(r.err, "");
    options.sigpipe_default = false;
    r = run_program(path, input, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(": write error: Broken pipe\n"), std::string::npos) << r.err;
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
       "subtree-sums: -:1:11: query 3: expected an integer, found \"x\"\n"},
      // A cycle below node 1 is met before any query: no token is to blame.
      {SUBTREE_SUMS, "3 1 1 1 2 1 1 2 1 1", stdout_kind::captured, "",
       "subtree-sums: node 1 lies on a cycle reachable from node 1\n"},
      {SUBTREE_SUMS_ONDEMAND, "4 1 2 3 4 2 1 4 3 3 4 2 1 3", stdout_kind::captured, "3 ",
       "subtree-sums-ondemand: -:1:27: query 2: node 3 lies on a cycle\n"},
      {COLUMN_PAIRS, "4 2 0 1 200 5", stdout_kind::captured, "",
       "column-pairs: -:1:9: second list, pair 1: row 200, column 5 names cell 21005 (row x 105 "
       "+ column), outside the grid's cells 0 to 11024\n"},
      {SUBTREE_SUMS, "1 5 1 1", stdout_kind::dev_full, "",
       "subtree-sums: write error: No space left on device\n"},
      {SUBTREE_SUMS_ONDEMAND, "1 5 1 1", stdout_kind::closed, "",
       "subtree-sums-ondemand: write error: Bad file descriptor\n"},
      {COLUMN_PAIRS, "2 2 0 0", stdout_kind::dev_full, "",
       "column-pairs: write error: No space left on device\n"},
      // Both failures are said, the input's first.
      {SUBTREE_SUMS, "1 5 3 1 1 x", stdout_kind::dev_full, "",
       "subtree-sums: -:1:11: query 3: expected an integer, found \"x\"\n"
       "subtree-sums: write error: No space left on device\n"},
      {COLUMN_PAIRS, "2 2 0 x", stdout_kind::closed, "",
       "column-pairs: -:1:7: second_marks: expected an integer, found \"x\"\n"},
  };
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.expected_err);
    program_result r = run_program(c.path, c.input, c.out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.expected_out);
    EXPECT_EQ(r.err, c.expected_err);
  }
}

TEST(Programs, SayAFailedReadAsTheSystemSaysIt) {
  // A directory for standard input: its first read(2) fails with EISDIR.
  const int dir = ::open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(dir, 0);
  for (const auto& [path, name] : all_programs) {
    test_support::run_options options;
    options.input_fd = dir;
    const program_result r = run_program(path, "", options);
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_EQ(r.out, "") << name;
    EXPECT_EQ(r.err, std::string(name) + ": read error: Is a directory\n");
  }
  ::close(dir);
}

TEST(Programs, AnswerEachQueryBeforeTheNextIsSent) {
  // The second forest names the last slot, so that the query runs are read
  // ahead of their answers where the input holds them (with AVX-512).
  struct conversation {
    const char* forest;
    const char* queries[3];
    const char* answers[3];
  };
  const conversation conversations[] = {
      {"3\n1 2 3\n2 1\n3 1\n", {"1\n", "2\n", "3\n"}, {"6 ", "2 ", "3 "}},
      {"3\n1 2 3\n2 1\n100004 1\n", {"1\n", "2\n", "100004\n"}, {"3 ", "2 ", "0 "}},
  };
  const hang_guard guard;
  for (const conversation& c : conversations) {
    for (const char* path : {SUBTREE_SUMS, SUBTREE_SUMS_ONDEMAND}) {
      SCOPED_TRACE(std::string(path) + " on " + c.forest);
      test_support::live_program p = test_support::start_program(path);
      test_support::send(p, std::string(c.forest) + "3\n" + c.queries[0]);
      EXPECT_EQ(test_support::receive(p, 2, guard.left_ms()), c.answers[0]);
      test_support::send(p, c.queries[1]);
      EXPECT_EQ(test_support::receive(p, 2, guard.left_ms()), c.answers[1]);
      test_support::send(p, c.queries[2]);
      EXPECT_EQ(test_support::receive(p, 2, guard.left_ms()), c.answers[2]);
      // The last query is answered and the program ends with its input
      // still open.
      EXPECT_EQ(test_support::wait_exit(p, guard.left_ms()), 0);
    }
  }
}

// A person at a terminal: in canonical mode a line becomes readable only
// once it is typed whole, and each answer must be out before the program
// waits for the next line.
TEST(Programs, AnswerQueriesTypedAtATerminal) {
  const hang_guard guard;
  for (const char* path : {SUBTREE_SUMS, SUBTREE_SUMS_ONDEMAND}) {
    SCOPED_TRACE(path);
    int typist = -1;
    int terminal = -1;
    ASSERT_EQ(::openpty(&typist, &terminal, nullptr, nullptr, nullptr), 0);
    test_support::live_program p = test_support::start_program(path, {}, terminal);
    ::close(terminal);
    const auto type = [&](const std::string& line) {
      int_stream::write_all(typist, line.data(), line.size());
    };
    type("3\n1 2 3\n2 1\n3 1\n3\n1\n");
    EXPECT_EQ(test_support::receive(p, 2, guard.left_ms()), "6 ");
    type("2\n");
    EXPECT_EQ(test_support::receive(p, 2, guard.left_ms()), "2 ");
    type("3\n");
    EXPECT_EQ(test_support::receive(p, 2, guard.left_ms()), "3 ");
    EXPECT_EQ(test_support::wait_exit(p, guard.left_ms()), 0);
    ::close(typist);
  }
}

TEST(Programs, EndWithoutWaitingForTheEndOfInput) {
  const std::pair<const char*, const char*> runs[] = {
      {SUBTREE_SUMS, "1 5 0\n"},
      {SUBTREE_SUMS_ONDEMAND, "0 1 0\n"},
      {COLUMN_PAIRS, "4 2 2 2 1 0 0 1 3 0 2 1\n"},
  };
  const hang_guard guard;
  for (auto [path, input] : runs) {
    SCOPED_TRACE(path);
    test_support::live_program p = test_support::start_program(path);
    test_support::send(p, input);
    // Its input stays open: it ends only if it does not wait for more.
    EXPECT_EQ(test_support::wait_exit(p, guard.left_ms()), 0);
  }
}

TEST(Programs, ReadANonBlockingInputAsTheyReadAFile) {
  // A parent may hand over a pipe that it set O_NONBLOCK: a read then
  // fails with EAGAIN while the writer pauses, instead of waiting. Fed in
  // pieces that end inside tokens, a pause before each, every program must
  // answer as it does from a file.
  for (const auto& [path, name] : all_programs) {
    SCOPED_TRACE(name);
    const std::string input = file_text(std::string(EXAMPLES_DIR) + "/" + name + ".in");
    const input_file file(input);
    const program_result from_file = run_on_file(path, file);
    EXPECT_EQ(from_file.status, 0) << from_file.err;
    // Close-on-exec, so that the child holds no copy of the writing end
    // and sees the input end when the feeder closes it.
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    ASSERT_EQ(::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK), 0);
    std::thread feeder([&input, fd = fds[1]] {
      constexpr std::size_t piece = 5;
      for (std::size_t at = 0; at < input.size(); at += piece) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        int_stream::write_all(fd, input.data() + at, std::min(piece, input.size() - at));
      }
      ::close(fd);
    });
    test_support::run_options options;
    options.input_fd = fds[0];
    const program_result from_pipe = run_program(path, "", options);
    feeder.join();
    ::close(fds[0]);
    EXPECT_EQ(from_pipe.status, from_file.status);
    EXPECT_EQ(from_pipe.out, from_file.out);
    EXPECT_EQ(from_pipe.err, from_file.err);
  }
}

// Started with arguments: --help and --version answer on standard output
// and read nothing; a bad command line is refused in getopt's words.

program_result run_with_args(const char* path, std::vector<std::string> args,
                             stdout_kind out = stdout_kind::captured) {
  test_support::run_options options;
  options.out = out;
  options.args = std::move(args);
  // Input they would answer, to show that they do not read it.
  return run_program(path, "1 5 1 1", options);
}

TEST(ProgramArguments, HelpSaysTheInputTheOutputFormAndTheManPage) {
  for (const named_program& p : all_programs) {
    SCOPED_TRACE(p.name);
    const program_result r = run_with_args(p.path, {"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("Usage: " + p.name + " [OPTION]... [FILE]\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("Reads whitespace-separated decimal integers from FILE"),
              std::string::npos)
        << r.out;
    for (const char* option :
         {"-l, --lines", "-j, --threads=N", "--chunk-size=SIZE", "-h, --help", "-V, --version"})
      EXPECT_NE(r.out.find(option), std::string::npos) << option;
    EXPECT_NE(r.out.find("no newline at the end"), std::string::npos) << r.out;
    if (p.name != "column-pairs") {
      EXPECT_NE(r.out.find("followed by one space"), std::string::npos) << r.out;
    }
    EXPECT_NE(r.out.find("\nManual: man " + p.name + "\n"), std::string::npos) << r.out;
    // Run from its build folder, where no `man` finds its page yet.
    EXPECT_NE(r.out.find("(from the source tree: man -l man/" + p.name + ".1)\n"),
              std::string::npos)
        << r.out;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 72u) << line;
    EXPECT_EQ(r.out.back(), '\n');
  }
}

// A copy of each program in a folder of its own, as an installed program
// is: its --help names the man page alone, unless the folder holds a
// CMakeCache.txt, as a build folder does.
TEST(ProgramArguments, HelpNamesTheSourceTreesPageOnlyInABuildFolder) {
  char folder_template[] = "/tmp/program_test_XXXXXX";
  ASSERT_NE(::mkdtemp(folder_template), nullptr);
  const std::filesystem::path folder = folder_template;
  for (const named_program& p : all_programs) {
    SCOPED_TRACE(p.name);
    const std::filesystem::path copy = folder / p.name;
    std::filesystem::copy_file(p.path, copy);
    for (const bool build_folder : {false, true}) {
      if (build_folder) std::ofstream(folder / "CMakeCache.txt") << "# a build folder\n";
      const program_result r = run_with_args(copy.string().c_str(), {"--help"});
      EXPECT_EQ(r.status, 0);
      EXPECT_NE(r.out.find("\nManual: man " + p.name + "\n"), std::string::npos) << r.out;
      EXPECT_EQ(r.out.find("man -l") != std::string::npos, build_folder) << r.out;
    }
    std::filesystem::remove(folder / "CMakeCache.txt");
  }
  std::filesystem::remove_all(folder);
}

// As GNU programs do: the name and version alone on the first line, then
// the copyright, as LICENSE states it, and the licence.
TEST(ProgramArguments, VersionSaysTheNameTheProjectsVersionAndTheLicence) {
  for (const named_program& p : all_programs) {
    SCOPED_TRACE(p.name);
    const program_result r = run_with_args(p.path, {"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::istringstream lines(r.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, p.name + " " + PROGRAMS_VERSION);
    std::getline(lines, line);
    EXPECT_EQ(line, std::string("Copyright (C) ") + PROGRAMS_COPYRIGHT);
    std::getline(lines, line);
    EXPECT_EQ(line.rfind("License MIT: ", 0), 0u) << line;
    EXPECT_EQ(r.out.back(), '\n');
  }
}

TEST(ProgramArguments, SayAFailedWriteOfTheirAnswer) {
  for (const named_program& p : all_programs) {
    for (const char* arg : {"--help", "--version"}) {
      SCOPED_TRACE(p.name + " " + arg);
      const program_result r = run_with_args(p.path, {arg}, stdout_kind::dev_full);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, p.name + ": write error: No space left on device\n");
    }
  }
}

TEST(ProgramArguments, RefuseABadCommandLineInGetoptsWordsWithStatusTwo) {
  struct refused_case {
    std::vector<std::string> args;
    std::string complaint;
  };
  const refused_case cases[] = {
      {{"--hlp"}, "unrecognized option '--hlp'"},
      {{"-x"}, "invalid option -- 'x'"},
      {{"--threads"}, "option '--threads' requires an argument"},
      {{"-j"}, "option requires an argument -- 'j'"},
      {{"--lines=yes"}, "option '--lines' doesn't allow an argument"},
      {{"a.in", "b.in"}, "extra operand 'b.in'"},
      {{"-", "-l", "c.in"}, "extra operand 'c.in'"},
      {{"--threads=0"}, "invalid number of threads: '0'"},
      {{"-j", "2x"}, "invalid number of threads: '2x'"},
      {{"-j", ""}, "invalid number of threads: ''"},
      {{"--chunk-size=63"}, "invalid chunk size: '63'"},
      {{"--chunk-size", "1G"}, "invalid chunk size: '1G'"},
      {{"--chunk-size=65M"}, "invalid chunk size: '65M'"},
      {{"--chunk-size=4KB"}, "invalid chunk size: '4KB'"},
      {{"--chunk-size=-1"}, "invalid chunk size: '-1'"},
  };
  for (const named_program& p : all_programs) {
    for (const refused_case& c : cases) {
      SCOPED_TRACE(p.name + " " + c.args[0]);
      const program_result r = run_with_args(p.path, c.args);
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, p.name + ": " + c.complaint + "\n" + "Try '" + p.name +
                           " --help' for more information.\n");
    }
  }
}

// Long options by any unambiguous start, their values after "=" or as the
// next argument, short ones bundled or apart, and "--" before an operand.
TEST(ProgramArguments, TakeOptionsAsGetoptLongReadsThem) {
  struct accepted_case {
    std::vector<std::string> args;
    bool lines;
  };
  const accepted_case cases[] = {
      {{}, false},
      {{"-"}, false},
      {{"--", "-"}, false},
      {{"-l"}, true},
      {{"--lin"}, true},
      {{"--lines", "-"}, true},
      {{"-", "--lines"}, true},
      {{"-lj2"}, true},
      {{"-j", "3"}, false},
      {{"--threads=4", "--chunk-size=4K"}, false},
      {{"--thr", "4", "--chunk", "1M", "-l"}, true},
      {{"--chunk-size=64"}, false},
      {{"--chunk-size=64M", "-j", "99999"}, false},
  };
  for (const named_program& p : all_programs) {
    const bool columns = p.name == "column-pairs";
    for (const accepted_case& c : cases) {
      SCOPED_TRACE(p.name + " with " + std::to_string(c.args.size()) + " arguments" +
                   (c.args.empty() ? "" : ", the first " + c.args[0]));
      test_support::run_options options;
      options.args = c.args;
      const program_result r =
          run_program(p.path, columns ? "4 2 1 1 1 0 2 0" : "1 5 2 1 0", options);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, columns ? (c.lines ? "1\n" : "1") : (c.lines ? "5\n0\n" : "5 0 "));
    }
    for (const char* help : {"-h", "--help", "--he", "--h"}) {
      const program_result r = run_with_args(p.path, {help, "--bogus", "x", "y"});
      EXPECT_EQ(r.status, 0) << help;
      EXPECT_EQ(r.out.rfind("Usage: " + p.name + " [OPTION]... [FILE]\n", 0), 0u) << help;
    }
    for (const char* version : {"-V", "--version", "--v"}) {
      const program_result r = run_with_args(p.path, {version});
      EXPECT_EQ(r.status, 0) << version;
      EXPECT_EQ(r.out.rfind(p.name + " " + PROGRAMS_VERSION + "\n", 0), 0u) << version;
    }
  }
}

// A file of a temporary folder, removed with it.
class named_file {
 public:
  named_file(const std::string& name, const std::string& text) {
    char folder[] = "/tmp/program_test_XXXXXX";
    EXPECT_NE(::mkdtemp(folder), nullptr);
    folder_ = folder;
    path_ = folder_ + "/" + name;
    std::ofstream(path_, std::ios::binary) << text;
  }
  ~named_file() { std::filesystem::remove_all(folder_); }
  named_file(const named_file&) = delete;
  named_file& operator=(const named_file&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
};

// A FILE operand is read in place of standard input, which the program
// then leaves alone, and messages name it as it was given.
TEST(ProgramOperand, ReadsTheFileNamedInPlaceOfStandardInput) {
  for (const named_program& p : all_programs) {
    SCOPED_TRACE(p.name);
    const std::string base = std::string(EXAMPLES_DIR) + "/" + p.name;
    test_support::run_options options;
    options.args = {base + ".in"};
    program_result r = run_program(p.path, "standard input is not read", options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, file_text(base + ".out"));
    EXPECT_EQ(r.err, "");

    // A file whose name starts with "-", after "--".
    const named_file dashed("-l", p.name == "column-pairs" ? "2 2 0 x" : "1 5 2 1\nx");
    options.args = {"--", dashed.path()};
    r = run_program(p.path, "", options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, p.name + ": " + dashed.path() +
                         (p.name == "column-pairs" ? ":1:7: second_marks" : ":2:1: query 2") +
                         ": expected an integer, found \"x\"\n");

    for (const char* missing : {"/nonexistent/tree.in", ""}) {
      options.args = {missing};
      r = run_program(p.path, "1 5 1 1", options);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, p.name + ": " + missing + ": No such file or directory\n");
    }
    options.args = {"/"};
    r = run_program(p.path, "", options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, p.name + ": read error: Is a directory\n");
  }
}

// A FILE that is a named pipe is read as standard input's pipe is: each
// answer is out before the program waits for the next query.
TEST(ProgramOperand, AnswersEachQueryFromANamedPipeBeforeTheNextComes) {
  char folder[] = "/tmp/program_test_XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string fifo = std::string(folder) + "/queries";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const hang_guard guard;
  for (const char* path : {SUBTREE_SUMS, SUBTREE_SUMS_ONDEMAND}) {
    SCOPED_TRACE(path);
    test_support::live_program p = test_support::start_program(path, {"-l", fifo});
    const int feed = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(feed, 0);
    const std::string forest = "3\n1 2 3\n2 1\n3 1\n2\n1\n";
    int_stream::write_all(feed, forest.data(), forest.size());
    EXPECT_EQ(test_support::receive(p, 2, guard.left_ms()), "6\n");
    int_stream::write_all(feed, "3\n", 2);
    EXPECT_EQ(test_support::receive(p, 2, guard.left_ms()), "3\n");
    EXPECT_EQ(test_support::wait_exit(p, guard.left_ms()), 0);
    ::close(feed);
  }
  std::filesystem::remove_all(folder);
}

// "FILE:LINE:COLUMN: " before every message about a value: the line counted
// by line feeds from 1 and the column the byte, from 1, at which the token
// begins, for standard input ("-") and a file alike.
TEST(ProgramMessages, SayWhereTheValueTheyAreAboutLies) {
  struct located_case {
    const char* path;
    std::string input;
    std::string place;  // LINE:COLUMN
    std::string rest;   // the message after it
  };
  // A token after these spans the first read of 131072 bytes.
  const std::string far(131060, ' ');
  const located_case cases[] = {
      {SUBTREE_SUMS, "2\r\n1 2\r\n2 1\r\n2\r\n1\t\t+x", "5:4",
       "query 2: expected an integer, found \"+x\""},
      {SUBTREE_SUMS, "1 5 1\n\n", "3:1",
       "query 1: expected an integer, found the end of the input"},
      {SUBTREE_SUMS, "1\n 2147483648", "2:2",
       "weight of node 1: \"2147483648\" lies outside the 32-bit range -2147483648 to 2147483647"},
      {SUBTREE_SUMS, "\n\n  100005 1", "3:3", "node count 100005 exceeds the limit of 100004"},
      {SUBTREE_SUMS, "2 1 1\n2 100005 1 1", "2:3",
       "parent of pair 1: node 100005 lies outside 0 through 100004"},
      {SUBTREE_SUMS_ONDEMAND, "1 5 3\n1 1\n-1", "3:1",
       "query 3: node -1 lies outside 0 through 100004"},
      {SUBTREE_SUMS_ONDEMAND, "3 1 1 1\n1 2\n2 1\n2\n3\n 2", "6:2",
       "query 2: node 2 lies on a cycle"},
      {SUBTREE_SUMS, "1 5" + far + "1 abcdefghijklmnop", "1:131066",
       "query 1: expected an integer, found \"abcdefghijklmnop\""},
      {SUBTREE_SUMS, "1 5\n2" + far + "1 xyzzyxyzzy", "2:131064",
       "query 2: expected an integer, found \"xyzzyxyzzy\""},
      {COLUMN_PAIRS, "4 4 1 1\n1 1\n200 2", "3:1",
       "second list, pair 1: row 200, column 2 names cell 21002 (row x 105 + column), outside "
       "the grid's cells 0 to 11024"},
      {COLUMN_PAIRS, "4 4 3 0\n0 1 0\n-1 0 0", "2:5",
       "first list, pair 2: row 0, column -1 names cell -1 (row x 105 + column), outside the "
       "grid's cells 0 to 11024"},
      {COLUMN_PAIRS, "4\n106 0 0", "2:1", "cols 106 exceeds the grid side of 105"},
  };
  for (const located_case& c : cases) {
    const std::string name = name_of(c.path);
    SCOPED_TRACE(std::string(name) + ": " + c.rest);
    // Through a pipe, which is counted as it passes; from a file, which is
    // counted again; and as a FILE operand.
    // A pipe may bring a token in pieces, whose quote then says that more
    // may come; where it begins is the same.
    program_result r = run_program(c.path, c.input);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind(std::string(name) + ": -:" + c.place + ": ", 0), 0U) << r.err;
    const input_file file(c.input);
    r = run_on_file(c.path, file);
    EXPECT_EQ(r.err, std::string(name) + ": -:" + c.place + ": " + c.rest + "\n");
    const named_file named("in.txt", c.input);
    test_support::run_options options;
    options.args = {named.path()};
    r = run_program(c.path, "", options);
    EXPECT_EQ(r.err,
              std::string(name) + ": " + named.path() + ":" + c.place + ": " + c.rest + "\n");
  }
}

// A token that comes in two pieces through a pipe, the second after the
// program has read the first: the message says where it began, after the
// lines of every read before, and its quote ends in "..." where the rest
// of it had not come when it was known bad.
TEST(ProgramMessages, SayWhereATokenInPiecesBeganAndThatItWasCutShort) {
  const hang_guard guard;
  struct piece_case {
    const char* path;
    const char* first;
    std::string first_out;  // what the first piece is answered with
    const char* second;
    std::string err;
  };
  const piece_case cases[] = {
      {SUBTREE_SUMS, "1 5\n2\n1\n", "5 ", "  x\n",
       "subtree-sums: -:4:3: query 2: expected an integer, found \"x\"\n"},
      {SUBTREE_SUMS, "1 5\n2\n1\n  ab", "5 ", "cd\n",
       "subtree-sums: -:4:3: query 2: expected an integer, found \"ab...\"\n"},
      {SUBTREE_SUMS, "1 5\n2\n1\n12345678901", "5 ", "23\n",
       "subtree-sums: -:4:1: query 2: \"12345678901...\" lies outside the 32-bit range "
       "-2147483648 to 2147483647\n"},
      // A pair refused for its column, whose row came in the read before,
      // line feeds after it: where the row begins.
      {COLUMN_PAIRS, "4 2 0 1\n\n 200\n", "", "\n5\n",
       "column-pairs: -:3:2: second list, pair 1: row 200, column 5 names cell 21005 (row x 105 "
       "+ column), outside the grid's cells 0 to 11024\n"},
  };
  for (const piece_case& c : cases) {
    SCOPED_TRACE(c.err);
    test_support::live_program p = test_support::start_program(c.path);
    test_support::send(p, c.first);
    // The first piece is read: its answer has come, or the program waits.
    if (c.first_out.empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } else {
      EXPECT_EQ(test_support::receive(p, c.first_out.size(), guard.left_ms()), c.first_out);
    }
    std::string err;
    if (std::string(c.first).back() == '\n') {
      test_support::send(p, c.second);
      EXPECT_EQ(test_support::wait_exit(p, guard.left_ms(), &err), 1);
    } else {
      // Said without waiting for the rest, which comes only afterwards.
      EXPECT_EQ(test_support::wait_exit(p, guard.left_ms(), &err), 1);
      test_support::send(p, c.second);
    }
    EXPECT_EQ(err, c.err);
  }
}

// With -l every answer ends in a line feed, on every path and wherever the
// output goes; without it the output is as before.
TEST(ProgramOutput, EndEachAnswerWithALineFeedWhenAskedTo) {
  std::string queries = "1 5 300";
  std::string spaced;
  for (int i = 0; i < 300; ++i) {
    queries += i % 2 == 0 ? " 1" : " 0";
    spaced += i % 2 == 0 ? "5 " : "0 ";
  }
  std::string lined = spaced;
  std::replace(lined.begin(), lined.end(), ' ', '\n');
  for (const char* path : {SUBTREE_SUMS, SUBTREE_SUMS_ONDEMAND}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(run_program(path, queries).out, spaced);
    test_support::run_options options;
    options.args = {"--lines"};
    EXPECT_EQ(run_program(path, queries, options).out, lined);
    const input_file file(queries);
    options.input_fd = file.fd();
    EXPECT_EQ(run_program(path, "", options).out, lined);
  }
  test_support::run_options options;
  options.args = {"-l"};
  EXPECT_EQ(run_program(COLUMN_PAIRS, "4 2 2 2 1 0 0 1 3 0 2 1", options).out, "1\n");
  // A failure writes no count, and so no line feed.
  EXPECT_EQ(run_program(COLUMN_PAIRS, "4 2 2 2 1 0 0 1 3 0 2", options).out, "");
}

}  // namespace
