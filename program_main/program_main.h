// SPDX-License-Identifier: MIT
// What every program's main does: reads its command line, opens its input,
// runs the program from it to standard output and turns the run's outcome
// into the exit status.
#pragma once

#include <string>

#include "int_stream/int_reader.h"
#include "int_stream/int_writer.h"
#include "int_stream/run_settings.h"
#include "program_main/command_line.h"

namespace program_main {

// Returns the exit status for a run that ended with `failure` (empty when it
// succeeded): 0 on success; otherwise writes each of its lines to standard
// error as "<program>: <line>" and returns 1.
int exit_status(const char* program, const std::string& failure);

// Opens the input that `line` names for reading: standard input for "-",
// otherwise the file. Returns the descriptor, or -1 having said why the
// file could not be opened ("<program>: <file>: <reason>").
int open_input(const char* program, const command_line& line);

// The whole of a program's main: reads the command line; where it asks for
// a run, runs `program` from its input to standard output, leaves a
// seekable input's unread rest to whoever reads it next, and returns the
// exit status for its outcome; otherwise returns what parse_command_line
// does.
template <class Program>
int run_main(const program_about& about, int argc, char* const* argv, Program program) {
  command_line line;
  if (const int status = parse_command_line(about, argc, argv, line); status >= 0) return status;
  const int fd = open_input(about.name, line);
  if (fd < 0) return 1;
  static int_stream::int_writer out;
  static int_stream::int_reader in;
  out.open_fd(1);
  in.open_fd(fd, &out, line.input);
  const std::string failure = program(in, out, line.settings);
  in.give_back_unread();
  return exit_status(about.name, failure);
}

}  // namespace program_main
