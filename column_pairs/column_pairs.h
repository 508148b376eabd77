// SPDX-License-Identifier: MIT
// column-pairs: counts the 2-cells matched with an earlier 1-cell above
// them, column by column, in a fixed grid.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "int_stream/run_settings.h"

namespace int_stream {
class int_reader;
class int_writer;
}  // namespace int_stream

namespace column_pairs {

inline constexpr std::int32_t grid_side = 105;
inline constexpr std::int32_t grid_cells = grid_side * grid_side;

// Cells stored row after row: cell (r, c) is cells[r * grid_side + c].
// 0 is empty, 1 a mark of the first list, 2 a mark of the second.
struct grid {
  std::int32_t cells[grid_cells];
  // Whether any cell has been set since the grid was all zero, as a static
  // one starts: a run's first use need not clear it.
  bool used;
};

// Whether the pair (row, column) names a cell of the grid by its flat
// position row * grid_side + column, which it then stores in `cell`:
// reckoned in 64 bits, so that no pair of 32-bit values can wrap into it.
inline bool grid_cell(std::int32_t row, std::int32_t column, std::uint32_t& cell) {
  const std::int64_t position = std::int64_t{row} * grid_side + column;
  cell = static_cast<std::uint32_t>(position);
  return position >= 0 && position < grid_cells;
}

// Sets to `mark` the cell that each of the `pairs` pairs (row, column) of
// `values` (32-bit values, or bytes) names, in order, up to the first pair
// that names none; returns how many it set, `pairs` where each named one.
// The cells a batch names are reckoned in 32 bits, a loop the compiler can
// vectorize, where every row and column lies within 2^20 of 0 and so none
// can wrap; a batch that holds another, or a pair that names no cell, is
// gone over pair by pair with grid_cell.
template <class Cell, class Value>
std::size_t mark_cells(const Value* values, std::size_t pairs, Cell* cells, Cell mark) {
  constexpr std::size_t batch = 64;
  constexpr std::uint32_t near = std::uint32_t{1} << 20;
  std::uint32_t at[batch];
  for (std::size_t done = 0; done < pairs; done += batch) {
    const std::size_t n = std::min(batch, pairs - done);
    const Value* const v = values + 2 * done;
    std::uint32_t spread = 0;  // each row and column, moved up by `near`, or'ed
    std::uint32_t outside = 0;
    for (std::size_t j = 0; j < n; ++j) {
      const auto row = static_cast<std::uint32_t>(v[2 * j]);
      const auto column = static_cast<std::uint32_t>(v[2 * j + 1]);
      at[j] = row * static_cast<std::uint32_t>(grid_side) + column;
      spread |= (row + near) | (column + near);
      outside |= at[j] >= static_cast<std::uint32_t>(grid_cells) ? 1U : 0U;
    }
    if (spread >= 2 * near || outside != 0) {
      for (std::size_t j = 0; j < n; ++j) {
        std::uint32_t cell = 0;
        if (!grid_cell(v[2 * j], v[2 * j + 1], cell)) return done + j;
        cells[cell] = mark;
      }
      continue;
    }
    for (std::size_t j = 0; j < n; ++j) cells[at[j]] = mark;
  }
  return pairs;
}

// Makes every cell empty, if any has been set.
void clear_grid(grid& g);

// The number of pairs in columns 0..cols-1, scanning rows 1..rows-1 from the
// top: each 2 pairs with one earlier unmatched 1 of its column. Needs
// rows <= grid_side and cols <= grid_side; nothing is scanned when
// rows <= 1 or cols <= 0.
std::int32_t count_pairs(const grid& g, std::int32_t rows, std::int32_t cols);

// The whole program: reads rows, cols, the two list lengths and both lists
// of (row, column) marks, and writes the pair count alone (followed by a
// line feed with settings.lines). Returns an empty
// string, or a one-line description of what made it stop (bad input, a
// grid size above 105, a mark outside the grid, a failed write). Not
// reentrant: it works in one static grid.
std::string run_column_pairs(int_stream::int_reader& in, int_stream::int_writer& out,
                             const int_stream::run_settings& settings = {});

}  // namespace column_pairs
