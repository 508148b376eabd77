/*
 * Turns a run's outcome into an exit status and its standard error text, which is built whole in
 * memory before one call to write_all.
 */
#include "int_stream/program_main.h"

#include <string_view>

#include "int_stream/write_all.h"

namespace int_stream {

namespace {

// Best effort: if standard error itself fails there is nowhere to say so.
void write_stderr(const std::string& text) { write_all(2, text.data(), text.size()); }

}  // namespace

int exit_status(const char* program, const std::string& failure) {
  if (failure.empty()) return 0;
  std::string text;
  std::string_view rest = failure;
  // With program "p", "a\nb" becomes "p: a\np: b\n". The last piece has no newline to find, so end
  // is npos and substr takes all that is left.
  for (;;) {
    const std::size_t end = rest.find('\n');
    text.append(program).append(": ").append(rest.substr(0, end)).append("\n");
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  write_stderr(text);
  return 1;
}

bool no_arguments(const char* program, int argc) {
  if (argc <= 1) return true;
  write_stderr(std::string("usage: ") + program +
               " < input  (it takes no arguments and reads standard input)\n");
  return false;
}

}  // namespace int_stream
