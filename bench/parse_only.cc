// The floor the programs are measured against: reads and parses every
// integer of standard input with the programs' own reader, and nothing more
// (no lookups, no output).
#include <cstdint>
#include <cstdio>

#include "int_stream/int_reader.h"

int main() {
  static int_stream::int_reader in;
  int_stream::open_fd_reader(in, 0, nullptr);
  std::uint32_t checksum = 0;
  // The programs' own way through their input: runs of integers from the
  // block, and read_int for whatever needs more.
  std::int32_t values[64];
  std::size_t got = 0;
  while (int_stream::read_some(in, values, 64, got) == int_stream::read_status::ok) {
    for (std::size_t i = 0; i < got; ++i) checksum += static_cast<std::uint32_t>(values[i]);
  }
  // Only so that the parsing cannot be optimised away.
  return checksum == 0x7fffffffU ? 3 : 0;
}
