// SPDX-License-Identifier: MIT
// What a program's command line may change about a run, beside its input:
// the form of its output and how many threads may share a large input.
#pragma once

#include <cstddef>

namespace int_stream {

// The unit of work that the threads share a large file's values in, unless
// the command line says otherwise.
inline constexpr std::size_t default_chunk_size = std::size_t{1} << 17;
// The least unit of work that may be asked for: a few windows of a vector
// scan, so that tests can send small inputs through many of them.
inline constexpr std::size_t least_chunk_size = 64;
// The most threads a run takes, whatever it is allowed: past the cores of
// any machine, more only cost their stacks.
inline constexpr unsigned most_threads = 1024;

struct run_settings {
  // Each answer followed by a line feed in place of the space, and
  // column-pairs' count by one.
  bool lines = false;
  // The most threads that may work on the input, the program's own among
  // them; 1 reads the input as one thread does, whatever it is.
  unsigned threads = 1;
  // How many bytes of a regular file each thread takes at a time.
  std::size_t chunk_size = default_chunk_size;
};

}  // namespace int_stream
