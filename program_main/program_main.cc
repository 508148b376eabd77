// SPDX-License-Identifier: MIT
#include "program_main/program_main.h"

#include <fcntl.h>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "int_stream/write_all.h"

namespace program_main {

// Turns a failure text into prefixed lines on standard error plus a status, and opens the input,
// whose own failure goes out through that same reporting.
int exit_status(const char* program, const std::string& failure) {
  if (failure.empty()) return 0;
  std::string text;
  std::string_view rest = failure;
  for (;;) {
    const std::size_t end = rest.find('\n');
    // On the last line `end` is npos, so substr takes all that is left. "a\nb" gives two prefixed
    // lines; a text ending in a line feed gives a last one with nothing after the prefix.
    text.append(program).append(": ").append(rest.substr(0, end)).append("\n");
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  // Best effort: if standard error itself fails there is nowhere to say so.
  int_stream::write_all(2, text.data(), text.size());
  return 1;
}

int open_input(const char* program, const command_line& line) {
  if (std::string_view(line.input) == "-") return 0;
  int fd = -1;
  do {
    fd = ::open(line.input, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) exit_status(program, std::string(line.input) + ": " + std::strerror(errno));
  return fd;
}

}  // namespace program_main
