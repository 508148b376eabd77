// SPDX-License-Identifier: MIT
// Writes the benchmark inputs to standard output:
//   gen-inputs tree QUERIES    a random tree of 100004 nodes, then queries
//   gen-inputs chain QUERIES   a 100004-deep chain whose sums are all -1
//   gen-inputs ladder QUERIES  2^49999 paths from node 1 down a ladder
//   gen-inputs marks MARKS     a 105 x 105 grid with MARKS marks per list
//   gen-inputs wide QUERIES    the random tree with weights of the whole
//                              32-bit range, every separator a random mix
//                              of spaces, tabs, line feeds and CRLFs
//   gen-inputs wide-marks MARKS  the grid, with separators mixed so
// The same arguments always give the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t nodes = 100004;

std::mt19937_64 random_bits(20261220);

std::int32_t uniform(std::int32_t lo, std::int32_t hi) {
  return std::uniform_int_distribution<std::int32_t>(lo, hi)(random_bits);
}

// The separator after each value: a line feed, or where `mixed`, one of
// the whitespace mixes that real files hold.
bool mixed = false;
const char* separator() {
  if (!mixed) return "\n";
  static const char* const mixes[] = {" ", " ", " ", "\n", "\r\n", "\t", "  ", " \n"};
  return mixes[uniform(0, 7)];
}

void queries(long count) {
  std::printf("%ld\n", count);
  for (long i = 0; i < count; ++i) std::printf("%d%s", uniform(1, nodes), separator());
}

void tree(long count) {
  std::printf("%d\n", nodes);
  for (std::int32_t v = 1; v <= nodes; ++v) {
    if (mixed)
      std::printf("%d%s", uniform(-2147483647 - 1, 2147483647), separator());
    else
      std::printf("%d ", uniform(-1000000, 1000000));
  }
  std::printf("\n");
  // Node v hangs below a random earlier node; the pairs come in random order.
  std::vector<std::int32_t> order;
  for (std::int32_t v = 2; v <= nodes; ++v) order.push_back(v);
  std::shuffle(order.begin(), order.end(), random_bits);
  for (std::int32_t v : order) std::printf("%d %d%s", v, uniform(1, v - 1), separator());
  queries(count);
}

void chain(long count) {
  std::printf("%d\n", nodes);
  for (std::int32_t v = 1; v <= nodes; ++v) std::printf("%d ", v == nodes ? -1 : 0);
  std::printf("\n");
  for (std::int32_t v = 2; v <= nodes; ++v) std::printf("%d %d\n", v, v - 1);
  queries(count);
}

void ladder(long count) {
  // Levels 1..50000, each naming the next twice, use 99998 pairs; the five
  // left hang the next nodes below the last level.
  constexpr std::int32_t levels = 50000;
  std::printf("%d\n", nodes);
  for (std::int32_t v = 1; v <= nodes; ++v) std::printf("%d ", uniform(-1000000, 1000000));
  std::printf("\n");
  for (std::int32_t v = 1; v < levels; ++v) std::printf("%d %d\n%d %d\n", v + 1, v, v + 1, v);
  for (std::int32_t v = levels + 1; v <= levels + 5; ++v) std::printf("%d %d\n", v, levels);
  queries(count);
}

void marks(long count) {
  std::printf("105 105 %ld %ld\n", count, count);
  for (long i = 0; i < 2 * count; ++i)
    std::printf("%d %d%s", uniform(0, 104), uniform(0, 104), separator());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gen-inputs tree|chain|ladder|marks|wide|wide-marks COUNT\n");
    return 2;
  }
  std::string kind = argv[1];
  const long count = std::strtol(argv[2], nullptr, 10);
  if (kind == "wide" || kind == "wide-marks") {
    mixed = true;
    kind = kind == "wide" ? "tree" : "marks";
  }
  if (kind == "tree")
    tree(count);
  else if (kind == "chain")
    chain(count);
  else if (kind == "ladder")
    ladder(count);
  else if (kind == "marks")
    marks(count);
  else
    return 2;
  return std::fflush(stdout) == 0 ? 0 : 1;
}
