#include "column_pairs/column_pairs.h"

#include <algorithm>

namespace column_pairs {

using int_stream::read_status;

std::int32_t count_pairs(const grid& g, std::int32_t rows, std::int32_t cols) {
  std::int32_t pair_count = 0;
  for (std::int32_t c = 0; c < cols; ++c) {
    std::int32_t pending = 0;
    for (std::int32_t r = 1; r < rows; ++r) {
      const std::int32_t cell = g.cells[r * grid_side + c];
      if (cell == 1) {
        ++pending;
      } else if (cell == 2 && pending > 0) {
        --pending;
        ++pair_count;
      }
    }
  }
  return pair_count;
}

namespace {

// Reads the `count` marks of one list and sets each one's cell to `mark`.
std::string place_marks(int_stream::int_reader& in, grid& g, std::int32_t count, std::int32_t mark,
                        const char* list) {
  auto pair = [&](std::int64_t k) {
    return std::string(list) + ", pair " + std::to_string(k / 2 + 1);
  };
  auto value = [&](std::int64_t k) { return pair(k) + (k % 2 == 0 ? ", row" : ", column"); };
  // Value 2i is pair i's row, value 2i + 1 its column. The row is kept in
  // the lambda itself, where it can stay in a register; the refused pair's
  // row is copied out for the message.
  std::int32_t refused_row = 0;
  return int_stream::read_values(
      in, 2 * std::int64_t{std::max(count, 0)},
      [&g, &refused_row, mark, row = std::int32_t{0}](std::int64_t k, std::int32_t v) mutable {
        if (k % 2 == 0) {
          row = v;
          return true;
        }
        // A pair names the cell at its flat position, so a column outside
        // 0..104 is fine as long as the position lies inside the grid.
        const std::int64_t at = std::int64_t{row} * grid_side + v;
        if (at < 0 || at >= grid_cells) {
          refused_row = row;
          return false;
        }
        g.cells[at] = mark;
        return true;
      },
      value,
      [&](std::int64_t k, std::int32_t column) {
        return pair(k) + ": row " + std::to_string(refused_row) + ", column " +
               std::to_string(column) + " lies outside the 105 x 105 grid";
      });
}

std::string read_and_count(int_stream::int_reader& in, grid& g, std::int32_t& pair_count) {
  static constexpr const char* header_names[] = {"rows", "cols", "first_marks", "second_marks"};
  std::int32_t header[4] = {};
  for (int i = 0; i < 4; ++i) {
    if (read_status s = read_int(in, header[i]); s != read_status::ok)
      return read_failure_message(in, s, header_names[i]);
  }
  const auto [rows, cols, first_marks, second_marks] = header;
  for (std::int32_t side : {rows, cols}) {
    if (side > grid_side)
      return std::string(side == rows ? "rows " : "cols ") + std::to_string(side) +
             " exceeds the grid side of 105";
  }
  if (std::string e = place_marks(in, g, first_marks, 1, "first list"); !e.empty()) return e;
  if (std::string e = place_marks(in, g, second_marks, 2, "second list"); !e.empty()) return e;
  pair_count = count_pairs(g, rows, cols);
  return {};
}

}  // namespace

std::string run_column_pairs(int_stream::int_reader& in, int_stream::int_writer& out) {
  static grid g;
  std::fill(std::begin(g.cells), std::end(g.cells), 0);
  std::int32_t pair_count = 0;
  std::string failure = read_and_count(in, g, pair_count);
  if (failure.empty()) write_int(out, pair_count);
  return finish_output(out, std::move(failure));
}

}  // namespace column_pairs
