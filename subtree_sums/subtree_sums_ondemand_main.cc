#include "int_stream/program_exit.h"
#include "subtree_sums/subtree_sums_ondemand.h"

int main(int argc, char** /*argv*/) {
  if (!int_stream::no_arguments("subtree-sums-ondemand", argc)) return 2;
  static int_stream::int_writer out;
  static int_stream::int_reader in;
  int_stream::open_fd_writer(out, 1);
  int_stream::open_fd_reader(in, 0, &out);
  return int_stream::exit_status("subtree-sums-ondemand",
                                 subtree_sums::ondemand::run_subtree_sums_ondemand(in, out));
}
