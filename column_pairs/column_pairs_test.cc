#include "column_pairs/column_pairs.h"

#include <gtest/gtest.h>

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
          {"text after the last mark is never read", "2 2 0 0 garbage", "0", ""},
      });
}

TEST(ColumnPairs, RefusesInputThatLeavesTheGrid) {
  expect_cases(
      run_column_pairs,
      {
          {"a mark past the grid", "4 2 0 3  1 0  1 1  200 5", "",
           "second list, pair 3: row 200, column 5 lies outside the 105 x 105 grid"},
          {"a mark before the grid", "4 2 1 0  0 -1", "",
           "first list, pair 1: row 0, column -1 lies outside the 105 x 105 grid"},
          {"a flat position just past the grid", "4 2 1 0  104 105", "",
           "first list, pair 1: row 104, column 105 lies outside the 105 x 105 grid"},
          {"a flat position that overflows 32 bits", "4 2 1 0  2147483647 2147483647", "",
           "first list, pair 1: row 2147483647, column 2147483647 lies outside the 105 x 105 grid"},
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

}  // namespace
}  // namespace column_pairs
