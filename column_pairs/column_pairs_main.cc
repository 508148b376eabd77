#include "column_pairs/column_pairs.h"
#include "int_stream/program_main.h"

int main(int argc, char** /*argv*/) {
  return int_stream::run_main("column-pairs", argc, column_pairs::run_column_pairs);
}
