// SPDX-License-Identifier: MIT
// What the programs' own reader costs on its own: reads and parses every
// integer of standard input with it, and nothing more (no lookups, no
// output). The benchmark's yardstick is plain-parse, which shares no code
// with the programs.
#include <cstdint>
#include <cstdio>

#include "int_stream/int_reader.h"

int main() {
  static int_stream::int_reader in;
  in.open_fd(0, nullptr);
  std::uint32_t checksum = 0;
  // The programs' own way through their input: runs of integers from the
  // block, and read_int for whatever needs more.
  int_stream::value_run run;
  while (in.read_run(run, int_stream::run_length) == int_stream::read_status::ok) {
    for (std::size_t i = 0; i < run.size(); ++i)
      checksum += static_cast<std::uint32_t>(run.data()[i]);
  }
  // Only so that the parsing cannot be optimised away.
  return checksum == 0x7fffffffU ? 3 : 0;
}
