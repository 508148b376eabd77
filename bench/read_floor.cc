// SPDX-License-Identifier: MIT
// The floor of the benchmark: what reading the input costs alone. read(2)
// of standard input to its end in blocks of the programs' own size, and
// nothing else: no byte is looked at and nothing is written. No program
// that reads its whole input can take less.
#include <unistd.h>

#include "int_stream/int_reader.h"

// Static, as the programs' block is, so that it costs only the pages that
// read(2) fills.
static char block[int_stream::reader_capacity];

int main() {
  for (;;) {
    const ssize_t got = ::read(0, block, sizeof block);
    if (got <= 0) return got < 0 ? 1 : 0;
  }
}
