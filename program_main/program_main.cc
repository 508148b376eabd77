// SPDX-License-Identifier: MIT
#include "program_main/program_main.h"

#include <unistd.h>
#include <cstring>
#include <string_view>

#include "int_stream/write_all.h"

#ifndef PROGRAMS_VERSION
#error "PROGRAMS_VERSION, the project's version, comes from CMake's project(VERSION)"
#endif
#ifndef PROGRAMS_COPYRIGHT
#error "PROGRAMS_COPYRIGHT, the year and holder, comes from the copyright line of LICENSE"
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

// Whether the running program lies in a CMake build folder, beside the
// CMakeCache.txt that every such folder holds at its top, where the build
// puts the programs. An installed copy has none beside it, and its man
// page is found by `man` alone. Where /proc cannot say, it is taken as
// installed.
bool runs_from_build_folder() {
  char exe[4096];
  const ssize_t size = ::readlink("/proc/self/exe", exe, sizeof exe);
  if (size <= 0 || static_cast<std::size_t>(size) >= sizeof exe) return false;
  std::string path(exe, static_cast<std::size_t>(size));
  const std::size_t folder_end = path.rfind('/');
  if (folder_end == std::string::npos) return false;
  path.replace(folder_end + 1, std::string::npos, "CMakeCache.txt");
  return ::access(path.c_str(), F_OK) == 0;
}

std::string help_text(const program_about& about) {
  const std::string name = about.name;
  const std::string source_tree_page =
      runs_from_build_folder() ? "  (from the source tree: man -l man/" + name + ".1)\n" : "";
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
         name + "\n" + source_tree_page;
}

// As GNU programs say it: the name and version alone on the first line,
// for scripts to read, then the copyright and the licence.
std::string version_text(const char* program) {
  return std::string(program) + " " + PROGRAMS_VERSION + "\n" +
         "Copyright (C) " PROGRAMS_COPYRIGHT
         "\n"
         "License MIT: the MIT License <https://spdx.org/licenses/MIT.html>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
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
    return write_stdout(about.name, version_text(about.name));
  const std::string name = about.name;
  write_stderr("usage: " + name + " < input  (it takes no arguments and reads standard input)\n" +
               "Try '" + name + " --help' for more information.\n");
  return 2;
}

}  // namespace program_main
