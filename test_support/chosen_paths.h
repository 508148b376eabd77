// SPDX-License-Identifier: MIT
// The vector path that each job takes on a processor, for the tests that
// hold every job to the path that a processor should get.
#pragma once

#include <string>
#include <vector>

#include "int_stream/scan_paths.h"
#include "simd/cpu_features.h"
#include "subtree_sums/answer_packer.h"
#include "subtree_sums/answer_writer_paths.h"

namespace test_support {

// The name of the path that each job takes on the processor of `report`:
// the scanner's, the packer's and the run writer's.
inline std::vector<std::string> chosen_paths(const simd::processor_report& report) {
  return {int_stream::scan_paths_for(report).all().front().name,
          subtree_sums::packer_paths_for(report).all().front().name,
          subtree_sums::run_writer_paths_for(report).all().front().name};
}

}  // namespace test_support
