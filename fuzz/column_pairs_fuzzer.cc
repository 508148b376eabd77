// SPDX-License-Identifier: MIT
// column-pairs on arbitrary bytes: it ends and writes a single count, or
// nothing and one line of failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "column_pairs/column_pairs.h"
#include "fuzz/output_form.h"
#include "fuzz/program_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::program_input input = fuzz::split_input(data, size);
  const test_support::outcome o =
      test_support::run_on(column_pairs::run_column_pairs, input.bytes, input.read_size);
  const bool well_formed = o.failure.empty() ? fuzz::is_integer(o.out) && o.out[0] != '-'
                                             : o.out.empty() && fuzz::is_one_line(o.failure);
  if (!well_formed) std::abort();
  return 0;
}
