// SPDX-License-Identifier: MIT
// A program's command line as GNU tools read it: options parsed by
// getopt_long, at most one FILE operand, --help and --version.
#pragma once

#include "int_stream/run_settings.h"

namespace program_main {

// What --help says about one program: its name as typed, and what it reads
// and writes, each in a line or two of at most 72 columns ending in '\n'.
struct program_about {
  const char* name;
  const char* input;
  const char* output;
};

// What the command line asks for: the input, named as messages name it
// ("-" for standard input), and the run's settings.
struct command_line {
  const char* input = "-";  // the FILE operand, or "-"
  // Threads 0: as many as the CPUs that this process may run on, counted
  // only where a run could use them.
  int_stream::run_settings settings{.lines = false, .threads = 0};
};

// Reads the options and the operand of `argv` into `line`. Returns -1 where
// the program is to run; otherwise it has done what they ask instead and
// returns the exit status: --help writes the usage to standard output and
// --version the program's name and the project's version, copyright and
// licence, each returning 0 (1 if that write fails); a bad command line
// writes what is wrong with it, in getopt's words, and where to find more
// to standard error and returns 2.
int parse_command_line(const program_about& about, int argc, char* const* argv, command_line& line);

}  // namespace program_main
