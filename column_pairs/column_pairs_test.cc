// SPDX-License-Identifier: MIT
#include "column_pairs/column_pairs.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "test_support/in_process.h"
#include "test_support/program_cases.h"

namespace column_pairs {
namespace {

using test_support::expect_cases;

TEST(ColumnPairs, CountsPairsDownEachScannedColumn) {
  expect_cases(
      run_column_pairs,
      {
          {"row 0 is never scanned", "4 2 2 2  1 0  0 1  3 0  2 1", "1", ""},
          {"a 2 above a 1 does not pair", "5 1 1 1  3 0  2 0", "0", ""},
          {"two 1s and three 2s give 2", "7 1 2 3  1 0 2 0  3 0 4 0 5 0", "2", ""},
          {"pending starts again in every column", "3 2 1 1  1 0  2 1", "0", ""},
          {"rows <= 1 scans nothing", "1 105 1 1  0 0  1 0", "0", ""},
          {"cols <= 0 scans nothing", "5 0 1 1  1 0  2 0", "0", ""},
          {"negative rows and lengths", "-4 -4 -1 -2", "0", ""},
          {"a cell in both lists holds 2", "4 1 2 1  1 0  2 0  1 0", "0", ""},
          {"a mark repeated is placed again", "4 1 2 1  1 0  1 0  2 0", "1", ""},
          {"marks at row rows and beyond cols are not counted", "3 1 2 2  1 0  1 1  3 0  2 1", "0",
           ""},
          {"the last row and column of the grid", "105 105 1 1  103 104  104 104", "1", ""},
          {"a column past 104 names the cell at its flat position", "3 1 1 1  0 105  2 0", "1", ""},
          {"a negative column can too", "3 1 1 1  2 -105  2 0", "1", ""},
          {"a column past 255 names its cell wherever it falls among small ones",
           "5 4 12 2  1 0 2 0 1 2 1 3 2 2 2 3 3 2 3 3 0 316 1 2 2 2 3 3  4 1 3 0", "2", ""},
          {"text after the last mark is never read", "2 2 0 0 garbage", "0", ""},
      });
}

// A refused run must write nothing, so the expected output is empty throughout. Pairs are numbered
// from 1 within their own list, and a mark is judged by its flat position: 200 x 105 + 5 = 21005.
// The size cases give all four header values because the sizes are checked only after the whole
// header has been read.
TEST(ColumnPairs, RefusesInputThatLeavesTheGrid) {
  expect_cases(
      run_column_pairs,
      {
          {"a mark past the grid", "4 2 0 3  1 0  1 1  200 5", "",
           "second list, pair 3: row 200, column 5 names cell 21005 (row x 105 + column), outside "
           "the grid's cells 0 to 11024"},
          {"a mark before the grid", "4 2 1 0  0 -1", "",
           "first list, pair 1: row 0, column -1 names cell -1 (row x 105 + column), outside the "
           "grid's cells 0 to 11024"},
          {"a flat position just past the grid", "4 2 1 0  104 105", "",
           "first list, pair 1: row 104, column 105 names cell 11025 (row x 105 + column), outside "
           "the grid's cells 0 to 11024"},
          {"a flat position that overflows 32 bits", "4 2 1 0  2147483647 2147483647", "",
           "first list, pair 1: row 2147483647, column 2147483647 names cell 227633266582 (row x "
           "105 + column), outside the grid's cells 0 to 11024"},
          {"too many rows", "106 2 0 0", "", "rows 106 exceeds the grid side of 105"},
          {"too many columns", "2 106 0 0", "", "cols 106 exceeds the grid side of 105"},
          {"input ends in the header", "4 2 1", "",
           "second_marks: expected an integer, found the end of the input"},
          {"input ends in a list", "4 2 1 1 1 0 2", "",
           "second list, pair 1, column: expected an integer, found the end of the input"},
          {"not an integer", "4 2 1 0 1 zero", "",
           "first list, pair 1, column: expected an integer, found \"zero\""},
          {"out of range", "4 -2147483649", "",
           "cols: \"-2147483649\" lies outside the 32-bit range -2147483648 to 2147483647"},
      });
}

TEST(ColumnPairs, StopsAtAFailedReadInTheMiddleOfAList) {
  // The source fails just after the second pair's row, "2": the failure
  // may have cut that token short, so it is not taken.
  for (std::size_t read_size : {std::size_t{1}, int_stream::reader_capacity}) {
    const test_support::outcome o =
        test_support::run_on(run_column_pairs, "4 2 2 0  1 0  2 0", read_size, {15, EIO});
    EXPECT_EQ(o.out, "") << read_size;
    EXPECT_EQ(o.failure, "read error: Input/output error") << read_size;
  }
}

constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();
// Values on both sides of 0 and of the grid side, plus the ends of the 32-bit range. They serve as
// grid sizes and as mark coordinates.
const std::int32_t edges[] = {int_min, int_min + 1, -1, 0, 1, 2, 104, 105, 106, int_max};

// The input doubles as the case's name, so each generated combination is identified by its own
// text.
void expect_run(const std::string& input, const std::string& out, const std::string& failure) {
  test_support::expect_case(run_column_pairs, {input.c_str(), input, out, failure});
}

TEST(ColumnPairs, EveryGridSizeFromTheLowestToTheHighest) {
  // One pair at the top of column 0 (rows 1 and 2), one at the bottom of
  // column 104 (rows 103 and 104): each counts once the scan reaches it.
  for (std::int32_t rows : edges) {
    for (std::int32_t cols : edges) {
      const std::string input =
          std::to_string(rows) + " " + std::to_string(cols) + " 2 2  1 0  103 104  2 0  104 104";
      std::string failure;
      // Rows are tested first, as in the program, so when both sizes are too large the message
      // names rows.
      if (rows > 105)
        failure = "rows " + std::to_string(rows) + " exceeds the grid side of 105";
      else if (cols > 105)
        failure = "cols " + std::to_string(cols) + " exceeds the grid side of 105";
      // A pair needs its 2 scanned as well as its 1, and the scan stops at rows - 1: the 2 in row
      // 2 needs rows of at least 3, the one in row 104 needs 105. With 105 rows and 104 columns
      // only the first pair counts.
      const int pairs = (rows >= 3 && cols >= 1 ? 1 : 0) + (rows >= 105 && cols >= 105 ? 1 : 0);
      expect_run(input, failure.empty() ? std::to_string(pairs) : "", failure);
    }
  }
}

TEST(ColumnPairs, EveryListLengthFromTheLowestToTheHighest) {
  // Four marks down column 0 are there to be read: the first list takes the
  // first `first` of them as 1s, the second list the next `second` as 2s.
  const std::int32_t lengths[] = {int_min, int_min + 1, -1, 0, 1, 2, 3, 4, 5, int_max};
  for (std::int32_t first_marks : lengths) {
    for (std::int32_t second_marks : lengths) {
      const std::string input = "105 105 " + std::to_string(first_marks) + " " +
                                std::to_string(second_marks) + "  1 0  2 0  3 0  4 0";
      // Negative lengths read no marks. The 64-bit type keeps the sum below from overflowing when
      // both lengths are int_max.
      const std::int64_t first = first_marks > 0 ? first_marks : 0;
      const std::int64_t second = second_marks > 0 ? second_marks : 0;
      const std::string end = ", row: expected an integer, found the end of the input";
      if (first > 4) {
        expect_run(input, "", "first list, pair 5" + end);
      } else if (first + second > 4) {
        // The first list has used up `first` of the four marks, so the second fails one past what
        // is left: with first = 1 it gets three and stops at pair 4.
        expect_run(input, "", "second list, pair " + std::to_string(4 - first + 1) + end);
      } else {
        // The 1s fill the rows directly above the 2s, so each 2 finds a pending 1 until one side
        // runs out: three 1s and one 2 give 1.
        expect_run(input, std::to_string(std::min(first, second)), "");
      }
    }
  }
}

TEST(ColumnPairs, EveryFlatPositionAtTheEdgesOfTheGrid) {
  for (std::int32_t row : edges) {
    for (std::int32_t column : edges) {
      // Widened before multiplying, since int_max x 105 does not fit in 32 bits.
      const std::int64_t at = std::int64_t{row} * 105 + column;
      const std::string pair = std::to_string(row) + " " + std::to_string(column);
      // The mark is a 1 at the top of column 0 of the scan, or anywhere.
      const std::string input = "105 105 1 1 " + pair + "  2 0";
      const bool inside = at >= 0 && at <= 11024;
      // Cell 105 is (1, 0), the only scanned cell above the 2 at (2, 0). A 1 in cell 0 lies in the
      // unscanned row, and one in cell 210 is overwritten by the 2 itself.
      const std::string out = at == 105 ? "1" : "0";
      expect_run(input, inside ? out : "",
                 inside ? ""
                        : "first list, pair 1: row " + std::to_string(row) + ", column " +
                              std::to_string(column) + " names cell " + std::to_string(at) +
                              " (row x 105 + column), outside the grid's cells 0 to 11024");
    }
  }
}

}  // namespace
// A pair names a cell by its flat position alone, for every pair of 32-bit
// values: rows at the edges of the 32-bit reckoning and past them, with
// columns that bring the position into the grid, to its edges, or past
// them by a multiple of 2^32.
TEST(ColumnPairs, NamesACellByItsFlatPositionForAnyPairOfValues) {
  const std::int64_t wrap = std::int64_t{1} << 32;
  std::vector<std::int32_t> rows = {0, 1, 104, 105, -1, 2147483647, -2147483647 - 1};
  for (const std::int32_t edge : {1 << 24, (1 << 24) + 1, 40904477, 20452226}) {
    rows.push_back(edge);
    rows.push_back(-edge);
    rows.push_back(edge - 1);
  }
  for (const std::int32_t row : rows) {
    const std::int64_t base = std::int64_t{row} * grid_side;
    std::vector<std::int64_t> columns = {0, 1, -1, 2147483647, -2147483647 - 1};
    for (const std::int64_t target : {std::int64_t{0}, std::int64_t{grid_cells - 1},
                                      std::int64_t{grid_cells}, std::int64_t{-1}}) {
      for (const std::int64_t shift : {std::int64_t{0}, wrap, -wrap})
        columns.push_back(target + shift - base);
    }
    for (const std::int64_t wide_column : columns) {
      if (wide_column < -2147483648LL || wide_column > 2147483647LL) continue;
      const auto column = static_cast<std::int32_t>(wide_column);
      const std::int64_t position = base + column;
      std::uint32_t cell = 0;
      const bool in = grid_cell(row, column, cell);
      EXPECT_EQ(in, position >= 0 && position < grid_cells) << row << ", " << column;
      if (in) {
        EXPECT_EQ(cell, position) << row << ", " << column;
      }
    }
  }
}

// mark_cells sets what grid_cell names, pair by pair, and stops at the same
// first pair, wherever in a batch it lies and whatever pair it is: values
// at and around the edge of its 32-bit reckoning (2^20 from 0), and pairs
// that a 32-bit sum would wrap into the grid.
TEST(ColumnPairs, MarksTheCellsOfPairsUpToTheFirstThatNamesNone) {
  const std::int32_t near = 1 << 20;
  const std::int64_t wrap = std::int64_t{1} << 32;
  std::vector<std::array<std::int32_t, 2>> odd_pairs;
  for (const std::int32_t row :
       {0, 1, 104, -1, near, near - 1, -near, -near - 1, 40904477, 2147483647, -2147483647 - 1}) {
    const std::int64_t base = std::int64_t{row} * grid_side;
    std::vector<std::int64_t> columns = {0, 1, near, near - 1, -near, -near - 1};
    for (const std::int64_t target : {std::int64_t{0}, std::int64_t{grid_cells - 1},
                                      std::int64_t{grid_cells}, std::int64_t{-1}}) {
      for (const std::int64_t shift : {std::int64_t{0}, wrap, -wrap})
        columns.push_back(target + shift - base);
    }
    for (const std::int64_t column : columns) {
      if (column >= -2147483648LL && column <= 2147483647LL)
        odd_pairs.push_back({row, static_cast<std::int32_t>(column)});
    }
  }
  constexpr std::size_t pairs = 130;  // two batches and a part
  for (const auto& [row, column] : odd_pairs) {
    for (const std::size_t place :
         {std::size_t{0}, std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{129}}) {
      std::vector<std::int32_t> values;
      for (std::size_t i = 0; i < pairs; ++i) {
        values.push_back(i == place ? row : static_cast<std::int32_t>(i * 7 % 105));
        values.push_back(i == place ? column : static_cast<std::int32_t>(i * 11 % 105));
      }
      std::vector<std::int32_t> expected(grid_cells, 0);
      std::size_t stop = pairs;
      for (std::size_t i = 0; i < pairs && stop == pairs; ++i) {
        std::uint32_t cell = 0;
        if (grid_cell(values[2 * i], values[2 * i + 1], cell)) {
          expected[cell] = 2;
        } else {
          stop = i;
        }
      }
      std::vector<std::int32_t> cells(grid_cells, 0);
      EXPECT_EQ(mark_cells(values.data(), pairs, cells.data(), 2), stop)
          << row << ", " << column << " at " << place;
      EXPECT_EQ(cells, expected) << row << ", " << column << " at " << place;
    }
  }
}

// A pair may name its cell with a column far past the grid's side, or a
// negative one, wherever in a chunk of many values it falls: the threads
// count as one thread does.
TEST(ColumnPairs, ThreadsPlaceMarksOfAnyColumnWhereverTheyFallInAChunk) {
  for (const int every : {7, 101, 997}) {
    std::string input = "105 105 3000 3000\n";
    for (int i = 0; i < 6000; ++i) {
      int row = (i * 7 + i / 13) % 105;
      int column = (i * 11 + i / 5) % 105;
      if (i % every == every - 1 && row >= 3) {  // the same cell, three rows up
        row -= 3;
        column += 3 * 105;
      } else if (i % every == every / 2 && row + 2 < 105) {  // two rows down
        row += 2;
        column -= 2 * 105;
      }
      input += std::to_string(row) + " " + std::to_string(column) + (i % 4 == 0 ? "\n" : " ");
    }
    SCOPED_TRACE("a far column every " + std::to_string(every) + " marks");
    const test_support::outcome alone = test_support::run_on(run_column_pairs, input);
    ASSERT_EQ(alone.failure, "");
    for (const std::size_t chunk : {std::size_t{1024}, std::size_t{5000}}) {
      const test_support::outcome shared =
          test_support::run_on_file(run_column_pairs, input, {.threads = 4, .chunk_size = chunk});
      EXPECT_EQ(shared.failure, "") << chunk;
      EXPECT_EQ(shared.out, alone.out) << chunk;
    }
  }
}

// With many threads and chunks of a few bytes, a pair outside the grid
// anywhere in the lists is said as one thread says it, however the chunks
// around it were shared out and finished.
TEST(ColumnPairs, ThreadsRefuseTheFirstPairOutsideTheGridWhereverItLies) {
  for (int refused = 1; refused < 800; refused += 47) {
    std::string input = "105 105 400 400\n";
    for (int i = 0; i < 800; ++i) {
      const int row = i == refused ? 200 : (i * 7) % 105;
      input +=
          std::to_string(row) + " " + std::to_string((i * 11) % 105) + (i % 3 == 0 ? "\n" : " ");
    }
    SCOPED_TRACE("pair " + std::to_string(refused + 1));
    const test_support::outcome alone = test_support::run_on(run_column_pairs, input);
    ASSERT_NE(alone.failure, "");
    for (unsigned threads : {3U, 8U}) {
      const test_support::outcome shared =
          test_support::run_on_file(run_column_pairs, input, {.threads = threads, .chunk_size = 7});
      EXPECT_EQ(shared.failure, alone.failure) << threads << " threads";
      EXPECT_EQ(shared.out, alone.out) << threads << " threads";
    }
  }
}

}  // namespace column_pairs
