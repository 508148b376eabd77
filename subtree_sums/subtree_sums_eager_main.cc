// SPDX-License-Identifier: MIT
#include "program_main/program_main.h"
#include "subtree_sums/subtree_sums_eager.h"

int main(int argc, char** argv) {
  // The -1 in this text is not_computed written out by hand, so a change to that constant must be
  // repeated here.
  const program_main::program_about about = {
      "subtree-sums",
      "  n, the weights of nodes 1 to n, n-1 pairs \"child parent\", then the\n"
      "  query count q and q node indices (each 0 to 100004).\n",
      "the subtree sum of each queried node, computed below node 1\n"
      "before the first query (-1 for a node 1 to n that node 1 does not\n"
      "reach), each answer followed by one space, and no newline at the end.\n"};
  // The program is passed as a function, and what run_main returns becomes the exit status.
  return program_main::run_main(about, argc, argv, subtree_sums::eager::run_subtree_sums);
}
