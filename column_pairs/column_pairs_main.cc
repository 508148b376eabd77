#include "column_pairs/column_pairs.h"
#include "int_stream/program_exit.h"

int main(int argc, char** /*argv*/) {
  if (!int_stream::no_arguments("column-pairs", argc)) return 2;
  static int_stream::int_writer out;
  static int_stream::int_reader in;
  int_stream::open_fd_writer(out, 1);
  int_stream::open_fd_reader(in, 0, &out);
  return int_stream::exit_status("column-pairs", column_pairs::run_column_pairs(in, out));
}
