// SPDX-License-Identifier: MIT
// column-pairs on the standard streams, as a user would first write it:
// the same grid and scan, with >> and <<. Built as
// column-pairs-{untied,default}-streams.
#include <iostream>

#include "column_pairs/column_pairs.h"

using namespace column_pairs;

int main() {
#ifdef UNTIED
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
#endif
  static grid g;
  std::int32_t rows = 0;
  std::int32_t cols = 0;
  std::int32_t lists[2] = {0, 0};
  std::cin >> rows >> cols >> lists[0] >> lists[1];
  for (int list = 0; list < 2; ++list) {
    for (std::int32_t i = 0; i < lists[list]; ++i) {
      std::int32_t r = 0;
      std::int32_t c = 0;
      std::cin >> r >> c;
      g.cells[r * grid_side + c] = list + 1;
    }
  }
  std::cout << count_pairs(g, rows, cols);
  return 0;
}
