// What every program's main does with its run's outcome.
#pragma once

#include <string>

namespace int_stream {

// Returns the exit status for a run that ended with `failure` (empty when it
// succeeded): 0 on success; otherwise writes "<program>: <failure>" as one
// line to standard error and returns 1.
int exit_status(const char* program, const std::string& failure);

// Returns true when the program was started with no arguments. Otherwise
// writes a usage line to standard error, for the program that reads its
// input only from standard input, and returns false.
bool no_arguments(const char* program, int argc);

}  // namespace int_stream
