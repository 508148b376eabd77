// SPDX-License-Identifier: MIT
// Running a built program as a child process, for tests of what only a
// real process shows: pipes, descriptors, exit status, standard error.
#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace test_support {

struct program_result {
  int status = -1;  // exit status, or 128 + signal number
  std::string out;
  std::string err;
};

// How the child's standard output is set up.
enum class stdout_kind {
  captured,       // a pipe read to its end
  dev_full,       // /dev/full: every write fails
  closed,         // no descriptor 1 at all
  broken_pipe,    // a pipe whose reading end is closed before the child runs
  slow_nonblock,  // a non-blocking pipe, read in small pieces with pauses
};

struct run_options {
  stdout_kind out = stdout_kind::captured;
  // The child's SIGPIPE at its default; otherwise ignored, as it is here.
  bool sigpipe_default = false;
  // When >= 0, the child's standard input is this descriptor (a file, say)
  // rather than a pipe fed the input text; the descriptor stays open here.
  int input_fd = -1;
  // The arguments the child is started with, after its name.
  std::vector<std::string> args;
};

// Runs `path` with `options.args` (none by default) and `input` on its
// standard input, which is closed once the input is written; waits for it
// to end.
program_result run_program(const std::string& path, const std::string& input,
                           const run_options& options);
inline program_result run_program(const std::string& path, const std::string& input,
                                  stdout_kind out = stdout_kind::captured) {
  run_options options;
  options.out = out;
  return run_program(path, input, options);
}

// A child whose standard input and output are pipes held by the test.
struct live_program {
  pid_t pid = -1;
  int to_child = -1;    // its standard input
  int from_child = -1;  // its standard output
  int errors = -1;      // its standard error
  int status = -1;      // as in program_result, once it has been seen to exit
};

// Starts `path` with `args` after its name; its standard input is a pipe
// held by the test, or where `input_fd` is not -1, that descriptor (a
// terminal, say), which stays open here, and to_child is -1.
live_program start_program(const std::string& path, const std::vector<std::string>& args = {},
                           int input_fd = -1);

// Writes `text` to the child's standard input.
void send(const live_program& p, const std::string& text);

// Reads from the child's standard output until `bytes` bytes have come, the
// pipe closes, or `timeout_ms` passes; returns what came.
std::string receive(const live_program& p, std::size_t bytes, int timeout_ms);

// Whether the child has exited by now, without waiting; its status, once
// seen, is kept for wait_exit.
bool has_exited(live_program& p);

// Waits up to `timeout_ms` for the child to exit (it is asked at least once,
// even with no time left); returns its status as in program_result, or -1
// if it is still running (it is then killed). What it wrote to standard
// error, if `err` is not null, goes to *err.
int wait_exit(live_program& p, int timeout_ms, std::string* err = nullptr);

}  // namespace test_support
