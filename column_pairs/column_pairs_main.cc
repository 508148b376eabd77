// SPDX-License-Identifier: MIT
#include "column_pairs/column_pairs.h"
#include "program_main/program_main.h"

// Gathers the program's name and its input and output descriptions, then hands them with the
// arguments and run_column_pairs to run_main, whose result becomes the exit status.
int main(int argc, char** argv) {
  const program_main::program_about about = {
      "column-pairs",
      "  rows cols first_marks second_marks, then first_marks pairs \"r c\",\n"
      "  then second_marks pairs \"r c\" (cells of a 105 x 105 grid).\n",
      "the number of second-list cells that pair with a first-list cell\n"
      "above them in the same column, alone, with no newline at the end.\n"};
  return program_main::run_main(about, argc, argv, column_pairs::run_column_pairs);
}
