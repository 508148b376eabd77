#include "column_pairs/column_pairs.h"

#include <algorithm>

namespace column_pairs {

using int_stream::read_status;

void clear_grid(grid& g) {
  if (!g.used) return;
  std::fill(std::begin(g.cells), std::end(g.cells), 0);
  g.used = false;
}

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
// Values come in runs from the block; value 2i is pair i's row and value
// 2i + 1 its column, and a pair may be split between two runs.
std::string place_marks(int_stream::int_reader& in, grid& g, std::int32_t count, std::int32_t mark,
                        const char* list) {
  auto pair = [&](std::int64_t k) {
    return std::string(list) + ", pair " + std::to_string(k / 2 + 1);
  };
  // A pair names the cell at its flat position, so a column outside 0..104
  // is fine as long as the position lies inside the grid.
  auto place = [&](std::int32_t row, std::int32_t column) {
    const std::int64_t at = std::int64_t{row} * grid_side + column;
    if (at < 0 || at >= grid_cells) return false;
    g.cells[at] = mark;
    return true;
  };
  // Why the pair that value k belongs to, (row, column), was refused.
  // The rule is the flat position alone, so the message shows it.
  auto refuse = [&](std::int64_t k, std::int32_t row, std::int32_t column) {
    return pair(k) + ": row " + std::to_string(row) + ", column " + std::to_string(column) +
           " names cell " + std::to_string(std::int64_t{row} * grid_side + column) +
           " (row x 105 + column), outside the grid's cells 0 to 11024";
  };
  const std::int64_t total = 2 * std::int64_t{std::max(count, 0)};
  int_stream::value_run run;
  std::int32_t row = 0;  // the row of a pair whose column is still to come
  for (std::int64_t k = 0; k < total;) {
    const auto wanted = static_cast<std::size_t>(
        std::min(total - k, static_cast<std::int64_t>(int_stream::run_length)));
    if (read_status s = read_run(in, run, wanted); s != read_status::ok)
      return read_failure_message(in, s, pair(k) + (k % 2 == 0 ? ", row" : ", column"));
    // Locals, which the stores into the grid cannot change.
    const std::int32_t* values = run.values;
    const std::size_t size = run.size;
    std::size_t i = 0;
    if (k % 2 == 1) {  // the column of a pair begun in the last run
      if (!place(row, values[0])) {
        int_stream::stop_after(in, run, 0);
        return refuse(k, row, values[0]);
      }
      i = 1;
    }
    for (; i + 1 < size; i += 2) {
      if (!place(values[i], values[i + 1])) {
        int_stream::stop_after(in, run, i + 1);
        return refuse(k + static_cast<std::int64_t>(i), values[i], values[i + 1]);
      }
    }
    if (i < size) row = values[i];
    k += static_cast<std::int64_t>(size);
  }
  return {};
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
  // A small input touches only the cells it names and those it counts.
  clear_grid(g);
  g.used = true;
  std::int32_t pair_count = 0;
  std::string failure = read_and_count(in, g, pair_count);
  if (failure.empty()) write_int(out, pair_count);
  return finish_output(out, std::move(failure));
}

}  // namespace column_pairs
