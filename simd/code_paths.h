// The one choice among the ways of doing a job: each job lists the paths
// that a build has, the fastest first and the portable one last, and this
// picks, once per run, those that the processor can run.
#pragma once

#include <cassert>
#include <cstddef>
#include <span>

#include "simd/cpu_features.h"

namespace simd {

// One way of doing a job: a function `run`, built for `features` (a list
// from targets.h, or "" for the portable path, which runs everywhere).
template <class Function>
struct code_path {
  const char* name;      // "avx512", "avx2", "portable"
  const char* features;  // what the processor must support to run it
  Function run;
};

// The paths of a list that this processor can run, in the list's order.
template <class Function, std::size_t Size>
struct runnable_list {
  code_path<Function> paths[Size] = {};
  std::size_t count = 0;

  std::span<const code_path<Function>> all() const { return {paths, count}; }
  // The fastest: the first of them.
  Function best() const { return paths[0].run; }
};

// The paths of `built` that this processor can run.
template <class Function, std::size_t Size>
runnable_list<Function, Size> runnable(const code_path<Function> (&built)[Size]) {
  static_assert(Size > 0);
  // The last path needs nothing, so that every processor has one to run.
  assert(*built[Size - 1].features == '\0');
  runnable_list<Function, Size> found;
  for (const code_path<Function>& path : built)
    if (cpu_supports(path.features)) found.paths[found.count++] = path;
  return found;
}

// runnable(Built), worked out at the first call and kept for the run.
template <const auto& Built>
const auto& runnable_paths() {
  static const auto found = runnable(Built);
  return found;
}

}  // namespace simd
