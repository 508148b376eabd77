// SPDX-License-Identifier: MIT
// What every program's main does: answers --help and --version, refuses
// any other argument, binds the program to the standard descriptors and
// turns the run's outcome into the exit status.
#pragma once

#include <string>

#include "int_stream/int_reader.h"
#include "int_stream/int_writer.h"

namespace program_main {

// What --help says about one program: its name as typed, and what it reads
// and writes, each in a line or two of at most 72 columns ending in '\n'.
struct program_about {
  const char* name;
  const char* input;
  const char* output;
};

// Returns the exit status for a run that ended with `failure` (empty when it
// succeeded): 0 on success; otherwise writes each of its lines to standard
// error as "<program>: <line>" and returns 1.
int exit_status(const char* program, const std::string& failure);

// Returns -1 when the program was started with no arguments, to be run.
// Otherwise does what its arguments ask instead and returns the exit status:
// a lone --help writes the usage to standard output and --version the
// program's name and the project's version, copyright and licence, each
// returning 0 (1 if that write fails); anything else writes the usage line
// and where to find more (--help) to standard error and returns 2.
int answer_arguments(const program_about& about, int argc, const char* const* argv);

// The whole of a program's main: with no arguments, runs `program` from
// standard input to standard output, leaves a seekable input's unread rest
// to whoever reads it next, and returns the exit status for its outcome;
// with any, returns what answer_arguments does.
template <class Program>
int run_main(const program_about& about, int argc, const char* const* argv, Program program) {
  if (const int status = answer_arguments(about, argc, argv); status >= 0) return status;
  static int_stream::int_writer out;
  static int_stream::int_reader in;
  int_stream::open_fd_writer(out, 1);
  int_stream::open_fd_reader(in, 0, &out);
  const std::string failure = program(in, out);
  int_stream::give_back_unread(in);
  return exit_status(about.name, failure);
}

}  // namespace program_main
