// SPDX-License-Identifier: MIT
// Every way of writing a run of packed answers that the build has and
// this processor runs, for the tests and benchmarks that try each.
#pragma once

#include "simd/code_paths.h"
#include "subtree_sums/answer_writer.h"

namespace subtree_sums {

using run_writer_path = simd::code_path<answer_run_writer>;

// The run writers built in that this processor can run, chosen once; best()
// is the fastest, the one best_answer_writer() gives.
const simd::path_choice<answer_run_writer>& run_writer_paths();

// The run writers built in that the processor of `report` would run.
simd::path_choice<answer_run_writer> run_writer_paths_for(const simd::processor_report& report);

}  // namespace subtree_sums
