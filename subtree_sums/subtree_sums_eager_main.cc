#include "int_stream/program_main.h"
#include "subtree_sums/subtree_sums_eager.h"

int main(int argc, char** /*argv*/) {
  return int_stream::run_main("subtree-sums", argc, subtree_sums::eager::run_subtree_sums);
}
