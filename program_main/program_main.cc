#include "program_main/program_main.h"

#include <cstring>
#include <string_view>

#include "int_stream/write_all.h"

#ifndef PROGRAMS_VERSION
#error "PROGRAMS_VERSION, the project's version, comes from CMake's project(VERSION)"
#endif

namespace program_main {

namespace {

// Best effort: if standard error itself fails there is nowhere to say so.
void write_stderr(const std::string& text) { int_stream::write_all(2, text.data(), text.size()); }

// Writes `text` to standard output for --help or --version; a failed
// write is said as any program's is, with status 1.
int write_stdout(const char* program, const std::string& text) {
  const int error = int_stream::write_all(1, text.data(), text.size());
  if (error == 0) return 0;
  return exit_status(program, std::string("write error: ") + std::strerror(error));
}

std::string help_text(const program_about& about) {
  const std::string name = about.name;
  return "usage: " + name + " < input\n" +
         "Reads whitespace-separated decimal integers from standard input:\n" + about.input +
         "Writes " + about.output +
         "It stops reading once it has the last value it needs; bad input is\n"
         "reported on standard error with exit status 1.\n"
         "\n"
         "  --help     show this text and exit\n"
         "  --version  show the version and exit\n"
         "\n"
         "Manual: man " +
         name + "\n  (from the source tree: man -l man/" + name + ".1)\n";
}

}  // namespace

int exit_status(const char* program, const std::string& failure) {
  if (failure.empty()) return 0;
  std::string text;
  std::string_view rest = failure;
  for (;;) {
    const std::size_t end = rest.find('\n');
    text.append(program).append(": ").append(rest.substr(0, end)).append("\n");
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  write_stderr(text);
  return 1;
}

int answer_arguments(const program_about& about, int argc, const char* const* argv) {
  if (argc <= 1) return -1;
  if (argc == 2 && std::string_view(argv[1]) == "--help")
    return write_stdout(about.name, help_text(about));
  if (argc == 2 && std::string_view(argv[1]) == "--version")
    return write_stdout(about.name, std::string(about.name) + " " + PROGRAMS_VERSION + "\n");
  write_stderr(std::string("usage: ") + about.name +
               " < input  (it takes no arguments and reads standard input)\n");
  return 2;
}

}  // namespace program_main
