// SPDX-License-Identifier: MIT
// The strongest hand-written rival of column-pairs: the whole input read at
// once, a hand-rolled scan, a plain grid and the column scan. For
// well-formed input only.
#include <charconv>
#include <cstdint>
#include <vector>

#include "bench/rival_input.h"

int main() {
  const std::vector<char> text = rival::read_all_input();
  const char* p = text.data();
  constexpr std::size_t side = 105;
  std::vector<std::int32_t> grid(side * side);
  const std::int32_t rows = rival::next_int(p);
  const std::int32_t cols = rival::next_int(p);
  const std::int32_t lists[2] = {rival::next_int(p), rival::next_int(p)};
  for (int list = 0; list < 2; ++list) {
    for (std::int32_t i = 0; i < lists[list]; ++i) {
      const std::int32_t r = rival::next_int(p);
      const std::int32_t c = rival::next_int(p);
      // Well-formed input keeps r * 105 + c inside the grid.
      grid[static_cast<std::size_t>(r) * side + static_cast<std::size_t>(c)] = list + 1;
    }
  }
  std::int32_t pairs = 0;
  for (std::int32_t c = 0; c < cols; ++c) {
    std::int32_t pending = 0;
    for (std::int32_t r = 1; r < rows; ++r) {
      const std::int32_t cell =
          grid[static_cast<std::size_t>(r) * side + static_cast<std::size_t>(c)];
      if (cell == 1) {
        ++pending;
      } else if (cell == 2 && pending > 0) {
        --pending;
        ++pairs;
      }
    }
  }
  std::vector<char> out(12);
  out.resize(
      static_cast<std::size_t>(std::to_chars(out.data(), out.data() + 12, pairs).ptr - out.data()));
  return rival::write_all_output(out);
}
