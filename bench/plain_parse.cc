// SPDX-License-Identifier: MIT
// The fixed yardstick of the benchmark: the plainest pass over the input
// that still looks at every byte. read(2) in 1 MiB blocks; per byte, a digit
// extends the value, "-" marks it negative, anything else ends it. Prints
// the wrapping sum of all values. Unlike parse-only it shares no code with
// the programs, so it does not get faster when their reader does.
#include <unistd.h>

#include <cstdint>
#include <cstdio>

// Static, so that a small input touches only the pages read(2) fills, as
// a program that allocates nothing it does not use.
static unsigned char block[1 << 20];

int main() {
  std::uint32_t sum = 0;
  std::uint32_t value = 0;
  bool negative = false;
  bool in_value = false;
  for (;;) {
    const ssize_t got = ::read(0, block, sizeof block);
    if (got <= 0) break;
    for (ssize_t i = 0; i < got; ++i) {
      const unsigned char c = block[i];
      const unsigned digit = c - unsigned{'0'};
      if (digit < 10) {
        value = value * 10 + digit;
        in_value = true;
        continue;
      }
      if (in_value) sum += negative ? 0U - value : value;
      value = 0;
      in_value = false;
      negative = c == '-';
    }
  }
  if (in_value) sum += negative ? 0U - value : value;
  std::printf("%u\n", sum);
  return 0;
}
