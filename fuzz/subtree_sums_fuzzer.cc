// SPDX-License-Identifier: MIT
// subtree-sums on arbitrary bytes: it ends, writes only answers each followed
// by a space, and fails, if at all, with one line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/output_form.h"
#include "fuzz/program_input.h"
#include "subtree_sums/subtree_sums_eager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::program_input input = fuzz::split_input(data, size);
  const test_support::outcome o =
      test_support::run_on(subtree_sums::eager::run_subtree_sums, input.bytes, input.read_size);
  if (!fuzz::is_answer_list(o.out) || !fuzz::is_one_line(o.failure)) std::abort();
  return 0;
}
