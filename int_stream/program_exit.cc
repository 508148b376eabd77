/*
 * Reports a failed run or unwanted arguments on standard error and gives main the matching result.
 * Messages go straight to ::write, and one that cannot be written is dropped without changing that
 * result.
 */
#include "int_stream/program_exit.h"

#include <unistd.h>
#include <cerrno>

namespace int_stream {

namespace {

void write_stderr(const std::string& line) {
  // Best effort: if standard error itself fails there is nowhere to say so.
  std::size_t done = 0;
  while (done < line.size()) {
    // A write may accept only part of the line, so each pass resumes at done.
    ssize_t n = ::write(2, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

int exit_status(const char* program, const std::string& failure) {
  if (failure.empty()) return 0;
  write_stderr(std::string(program) + ": " + failure + "\n");
  return 1;
}

bool no_arguments(const char* program, int argc) {
  if (argc <= 1) return true;
  write_stderr(std::string("usage: ") + program +
               " < input  (it takes no arguments and reads standard input)\n");
  return false;
}

}  // namespace int_stream
