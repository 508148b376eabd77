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
  std::int32_t v = 0;
  while (int_stream::read_int(in, v) == int_stream::read_status::ok)
    checksum += static_cast<std::uint32_t>(v);
  // Only so that the parsing cannot be optimised away.
  return checksum == 0x7fffffffU ? 3 : 0;
}
