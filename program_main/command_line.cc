// SPDX-License-Identifier: MIT
#include "program_main/command_line.h"

#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "int_stream/write_all.h"
#include "program_main/program_main.h"

#ifndef PROGRAMS_VERSION
#error "PROGRAMS_VERSION, the project's version, comes from CMake's project(VERSION)"
#endif
#ifndef PROGRAMS_COPYRIGHT
#error "PROGRAMS_COPYRIGHT, the year and holder, comes from the copyright line of LICENSE"
#endif

namespace program_main {

namespace {

// The largest unit of work: a thread holds one unit's answers at a time.
constexpr std::size_t most_chunk_size = std::size_t{64} << 20;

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
  return "Usage: " + name + " [OPTION]... [FILE]\n" +
         "Reads whitespace-separated decimal integers from FILE, or from\n"
         "standard input where FILE is - or absent:\n" +
         about.input + "Writes " + about.output +
         "It stops reading once it has the last value it needs; bad input is\n"
         "reported on standard error with exit status 1.\n"
         "\n"
         "  -l, --lines            end each answer with a line feed, not a space\n"
         "  -j, --threads=N        use at most N threads on a large regular file\n"
         "                         (default: the CPUs this process may use)\n"
         "      --chunk-size=SIZE  the bytes of such a file that a thread takes\n"
         "                         at a time; K and M mean KiB and MiB\n"
         "                         (default 128K, at least 64, at most 64M)\n"
         "  -h, --help             show this text and exit\n"
         "  -V, --version          show the version and exit\n"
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

// What follows every complaint about the command line, as GNU tools say it.
int usage_error(const program_about& about, const std::string& complaint) {
  const std::string name = about.name;
  std::string text = complaint.empty() ? "" : name + ": " + complaint + "\n";
  write_stderr(text + "Try '" + name + " --help' for more information.\n");
  return 2;
}

// A whole decimal number of `text`, up to `limit`, with at most one suffix
// from `suffixes`, each a letter and its multiplier; false for anything
// else, 0 and values above the limit among them.
struct suffix {
  char letter;
  std::uint64_t times;
};
bool read_count(const char* text, std::uint64_t limit, std::initializer_list<suffix> suffixes,
                std::uint64_t& value) {
  std::uint64_t v = 0;
  const char* p = text;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + static_cast<std::uint64_t>(*p - '0');
    if (v > limit) return false;
  }
  if (p == text) return false;
  if (*p != '\0') {
    bool known = false;
    for (const suffix& s : suffixes) {
      if (*p != s.letter) continue;
      known = true;
      if (v > limit / s.times) return false;
      v *= s.times;
    }
    if (!known || p[1] != '\0') return false;
  }
  value = v;
  return v > 0;
}

enum option_code : int { chunk_size_option = 256 };

const option long_options[] = {
    {"lines", no_argument, nullptr, 'l'},
    {"threads", required_argument, nullptr, 'j'},
    {"chunk-size", required_argument, nullptr, chunk_size_option},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

int parse_command_line(const program_about& about, int argc, char* const* argv,
                       command_line& line) {
  // getopt's own complaints name the program as argv[0] does: here, as
  // every other message of the program names it.
  std::vector<char*> args(argv, argv + argc);
  std::string name = about.name;
  if (args.empty()) args.push_back(nullptr);
  args[0] = name.data();
  args.push_back(nullptr);
  const int count = static_cast<int>(args.size()) - 1;
  optind = 0;  // a fresh scan, as for a program's first
  opterr = 1;
  for (int c; (c = ::getopt_long(count, args.data(), "lj:hV", long_options, nullptr)) != -1;) {
    std::uint64_t value = 0;
    switch (c) {
      case 'l':
        line.settings.lines = true;
        break;
      case 'j':
        if (!read_count(optarg, 0xFFFFFFFFU, {}, value))
          return usage_error(about, "invalid number of threads: '" + std::string(optarg) + "'");
        line.settings.threads =
            static_cast<unsigned>(std::min<std::uint64_t>(value, int_stream::most_threads));
        break;
      case chunk_size_option:
        if (!read_count(optarg, most_chunk_size, {{'K', 1 << 10}, {'k', 1 << 10}, {'M', 1 << 20}},
                        value) ||
            value < int_stream::least_chunk_size)
          return usage_error(about, "invalid chunk size: '" + std::string(optarg) + "'");
        line.settings.chunk_size = static_cast<std::size_t>(value);
        break;
      case 'h':  // at once, as GNU tools do, whatever follows
        return write_stdout(about.name, help_text(about));
      case 'V':
        return write_stdout(about.name, version_text(about.name));
      default:  // getopt has said what is wrong
        return usage_error(about, "");
    }
  }
  // The operands, which getopt has put after the options; each points
  // into argv's own strings, which outlive the run.
  const auto first = static_cast<std::size_t>(optind);
  if (optind + 1 < count)
    return usage_error(about, "extra operand '" + std::string(args[first + 1]) + "'");
  if (optind < count) line.input = args[first];
  return -1;
}

}  // namespace program_main
