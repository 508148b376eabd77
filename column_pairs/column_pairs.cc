// SPDX-License-Identifier: MIT
#include "column_pairs/column_pairs.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "column_pairs/parallel_marks.h"
#include "int_stream/chunked_input.h"
#include "int_stream/int_reader.h"
#include "int_stream/int_writer.h"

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

// Reads the `count` marks of one list, less the `placed` values of them
// placed already, and sets each one's cell to `mark`, a run of whole pairs
// at a time.
std::string place_marks(int_stream::int_reader& in, grid& g, std::int32_t count, std::int32_t mark,
                        const char* list, std::int64_t placed = 0) {
  auto pair = [&](std::int64_t k) {
    return std::string(list) + ", pair " + std::to_string((placed + k) / 2 + 1);
  };
  // A pair names the cell at its flat position, so a column outside 0..104
  // is fine as long as the position lies inside the grid.
  auto cell = [](std::int32_t row, std::int32_t column) {
    return std::int64_t{row} * grid_side + column;
  };
  // Why the pair that value k belongs to, (row, column), was refused.
  // The rule is the flat position alone, so the message shows it.
  auto refuse = [&](std::int64_t k, std::int32_t row, std::int32_t column) {
    return pair(k) + ": row " + std::to_string(row) + ", column " + std::to_string(column) +
           " names cell " + std::to_string(cell(row, column)) + " (row x " +
           std::to_string(grid_side) + " + column), outside the grid's cells 0 to " +
           std::to_string(grid_cells - 1);
  };
  // Value 2i is pair i's row and value 2i + 1 its column.
  return in.read_values<2>(
      2 * std::int64_t{std::max(count, 0)} - placed,
      [&](std::int64_t k) { return pair(k) + (k % 2 == 0 ? ", row" : ", column"); },
      [&](std::int64_t first, std::span<const std::int32_t> marks, std::string& refusal) {
        const std::size_t i = 2 * mark_cells(marks.data(), marks.size() / 2, g.cells, mark);
        if (i < marks.size())
          refusal = refuse(first + static_cast<std::int64_t>(i), marks[i], marks[i + 1]);
        return i;
      });
}

std::string read_and_count(int_stream::int_reader& in, int_stream::chunk_threads& threads, grid& g,
                           std::int32_t& pair_count) {
  static constexpr const char* header_names[] = {"rows", "cols", "first_marks", "second_marks"};
  std::int32_t header[4] = {};
  std::uint64_t header_at[4] = {};  // where each value's token begins
  for (int i = 0; i < 4; ++i) {
    if (read_status s = in.read_int(header[i]); s != read_status::ok)
      return in.read_failure_message(s, header_names[i]);
    header_at[i] = in.last_token_offset();
  }
  for (int i = 0; i < 2; ++i) {  // rows and cols
    if (header[i] > grid_side)
      return in.location(header_at[i]) + header_names[i] + " " + std::to_string(header[i]) +
             " exceeds the grid side of " + std::to_string(grid_side);
  }
  const auto [rows, cols, first_marks, second_marks] = header;
  // Values of the lists placed by the threads, where they share them.
  std::int64_t placed = 0;
  if (first_marks > 0 || second_marks > 0) {
    if (const auto plan = threads.plan(in))
      placed = place_marks_in_chunks(in, threads, *plan, g, first_marks, second_marks);
  }
  const std::int64_t first_values = 2 * std::int64_t{std::max(first_marks, 0)};
  if (std::string e =
          place_marks(in, g, first_marks, 1, "first list", std::min(placed, first_values));
      !e.empty())
    return e;
  if (std::string e = place_marks(in, g, second_marks, 2, "second list",
                                  std::max<std::int64_t>(placed - first_values, 0));
      !e.empty())
    return e;
  pair_count = count_pairs(g, rows, cols);
  return {};
}

}  // namespace

std::string run_column_pairs(int_stream::int_reader& in, int_stream::int_writer& out,
                             const int_stream::run_settings& settings) {
  static grid g;
  // Started first, so that they are running by the time the marks come.
  int_stream::chunk_threads threads(in, settings);
  // A small input touches only the cells it names and those it counts.
  clear_grid(g);
  g.used = true;
  std::int32_t pair_count = 0;
  std::string failure = read_and_count(in, threads, g, pair_count);
  if (failure.empty()) {
    out.write_int(pair_count);
    if (settings.lines) out.write_bytes("\n", 1);
  }
  return out.finish_output(std::move(failure));
}

}  // namespace column_pairs
