// SPDX-License-Identifier: MIT
// The one choice among the ways of doing a job: each job gives a table of
// its kernels, one row per instruction set, and this keeps, fastest first,
// those that the build has and the processor can run.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>

#include "simd/cpu_features.h"
#include "simd/targets.h"

namespace simd {

enum class instruction_set : unsigned char { avx512, avx2, sse4, neon, portable };

struct instruction_set_info {
  instruction_set set;
  const char* name;      // "avx512", "avx2", ...
  const char* features;  // a list from targets.h, "" where none need checking
};

// Every instruction set that a path is built for, the fastest first: a new
// one is a row here, its features in targets.h, and a row in each job's
// table. The portable path, plain C++, is last and runs everywhere.
inline constexpr instruction_set_info instruction_sets[] = {
    {instruction_set::avx512, "avx512", SIMD_AVX512_FEATURES},
    {instruction_set::avx2, "avx2", SIMD_AVX2_FEATURES},
    {instruction_set::sse4, "sse4", SIMD_SSE4_FEATURES},
    {instruction_set::neon, "neon", SIMD_NEON_FEATURES},
    {instruction_set::portable, "portable", ""},
};
inline constexpr std::size_t instruction_set_count = std::size(instruction_sets);

// A job's kernel for one instruction set, nullptr where the build has none:
// a row of the job's table, as the SIMD_<SET>_PATH macros make it.
template <class Function>
struct kernel_row {
  instruction_set set;
  Function run;
};

// One way of doing a job: `run`, which needs the processor `features`.
template <class Function>
struct code_path {
  const char* name;      // as in instruction_sets
  const char* features;  // as in instruction_sets
  Function run;
};

// The kernels of a job that the build has and this processor can run, the
// fastest first and the portable one always last.
template <class Function>
struct path_choice {
  code_path<Function> paths[instruction_set_count] = {};
  std::size_t count = 0;

  std::span<const code_path<Function>> all() const { return {paths, count}; }
  Function best() const { return paths[0].run; }
};

// The paths of `table`, a job's rows in any order, that the build has and
// the processor of `report` runs, in the order of instruction_sets. The
// table must give the portable path.
template <class Function>
path_choice<Function> choose(std::initializer_list<kernel_row<Function>> table,
                             const processor_report& report) {
  path_choice<Function> chosen;
  for (const instruction_set_info& set : instruction_sets) {
    for (const kernel_row<Function>& row : table) {
      if (row.set == set.set && row.run != nullptr && supports(report, set.features))
        chosen.paths[chosen.count++] = {set.name, set.features, row.run};
    }
  }
  return chosen;
}

// The same for the processor that runs this.
template <class Function>
path_choice<Function> choose(std::initializer_list<kernel_row<Function>> table) {
  return choose(table, this_processor());
}

}  // namespace simd
