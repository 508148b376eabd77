// SPDX-License-Identifier: MIT
#include "program_main/program_main.h"
#include "subtree_sums/subtree_sums_ondemand.h"

// Hands run_subtree_sums_ondemand, with the program's name and the descriptions of its input and
// output, to the shared run_main, whose result becomes the exit status.
int main(int argc, char** argv) {
  const program_main::program_about about = {
      "subtree-sums-ondemand",
      "  n, the weights of nodes 1 to n, n-1 pairs \"child parent\", then the\n"
      "  query count q and q node indices (each 0 to 100004).\n",
      "the subtree sum of each queried node, computed when a query first\n"
      "needs it, each answer followed by one space, and no newline at the end.\n"};
  return program_main::run_main(about, argc, argv,
                                subtree_sums::ondemand::run_subtree_sums_ondemand);
}
