// What every program's main does: refuses arguments, binds the program to
// the standard descriptors and turns the run's outcome into the exit status.
#pragma once

#include <string>

#include "int_stream/int_reader.h"
#include "int_stream/int_writer.h"

namespace int_stream {

// Returns the exit status for a run that ended with `failure` (empty when it
// succeeded): 0 on success; otherwise writes each of its lines to standard
// error as "<program>: <line>" and returns 1.
int exit_status(const char* program, const std::string& failure);

// Returns true when the program was started with no arguments. Otherwise
// writes a usage line to standard error, for the program that reads its
// input only from standard input, and returns false.
bool no_arguments(const char* program, int argc);

// The whole of a program's main: with no arguments, runs `program` from
// standard input to standard output, leaves a seekable input's unread rest
// to whoever reads it next, and returns the exit status for its outcome;
// with any, writes the usage line and returns 2.
template <class Program>
int run_main(const char* name, int argc, Program program) {
  if (!no_arguments(name, argc)) return 2;
  static int_writer out;
  static int_reader in;
  open_fd_writer(out, 1);
  open_fd_reader(in, 0, &out);
  const std::string failure = program(in, out);
  give_back_unread(in);
  return exit_status(name, failure);
}

}  // namespace int_stream
