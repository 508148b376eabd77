#include "int_stream/program_main.h"
#include "subtree_sums/subtree_sums_ondemand.h"

int main(int argc, char** /*argv*/) {
  return int_stream::run_main("subtree-sums-ondemand", argc,
                              subtree_sums::ondemand::run_subtree_sums_ondemand);
}
