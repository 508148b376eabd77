// SPDX-License-Identifier: MIT
// The two subtree-sum programs side by side, for the tests that run each
// case against both.
#pragma once

#include <string>

#include "int_stream/int_reader.h"
#include "int_stream/int_writer.h"
#include "subtree_sums/subtree_sums_eager.h"
#include "subtree_sums/subtree_sums_ondemand.h"

namespace subtree_sums {

struct program {
  const char* name;
  std::string (*run)(int_stream::int_reader&, int_stream::int_writer&,
                     const int_stream::run_settings&);
};

inline constexpr program both_programs[] = {
    {"subtree-sums", eager::run_subtree_sums},
    {"subtree-sums-ondemand", ondemand::run_subtree_sums_ondemand},
};

}  // namespace subtree_sums
