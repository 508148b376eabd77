// Running a built program as a child process, for tests of what only a
// real process shows: pipes, descriptors, exit status, standard error.
#pragma once

#include <sys/types.h>
#include <string>

namespace test_support {

struct program_result {
  int status = -1;  // exit status, or 128 + signal number
  std::string out;
  std::string err;
};

// How the child's standard output is set up.
enum class stdout_kind { captured, dev_full, closed };

// Runs `path` with no arguments and `input` on its standard input, which is
// closed once the input is written; waits for it to end.
program_result run_program(const std::string& path, const std::string& input,
                           stdout_kind out = stdout_kind::captured);

// A child whose standard input and output are pipes held by the test.
struct live_program {
  pid_t pid = -1;
  int to_child = -1;    // its standard input
  int from_child = -1;  // its standard output
};

live_program start_program(const std::string& path);

// Writes `text` to the child's standard input.
void send(const live_program& p, const std::string& text);

// Reads from the child's standard output until `bytes` bytes have come, the
// pipe closes, or `timeout_ms` passes; returns what came.
std::string receive(const live_program& p, std::size_t bytes, int timeout_ms);

// Waits up to `timeout_ms` for the child to exit; returns its status as in
// program_result, or -1 if it is still running (it is then killed).
int wait_exit(live_program& p, int timeout_ms);

}  // namespace test_support
