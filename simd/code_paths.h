// The one choice among the ways of doing a job: each job names its kernel
// for each instruction set (nullptr where the build has none) and its
// portable one, and this keeps, in order from the fastest, those that the
// processor can run.
#pragma once

#include <cstddef>
#include <span>

#include "simd/cpu_features.h"
#include "simd/targets.h"

namespace simd {

// A job's kernels, one per instruction set, the fastest first.
template <class Function>
struct kernels {
  Function avx512;    // SIMD_AVX512_FEATURES, or nullptr
  Function avx2;      // SIMD_AVX2_FEATURES, or nullptr
  Function portable;  // plain C++, for every processor
};

// One way of doing a job: `run`, which needs the processor `features`.
template <class Function>
struct code_path {
  const char* name;      // "avx512", "avx2", "portable"
  const char* features;  // a list from targets.h, or "" for the portable path
  Function run;
};

// The kernels of a job that the build has and this processor can run, the
// fastest first and the portable one always last.
template <class Function>
struct path_choice {
  code_path<Function> paths[3] = {};
  std::size_t count = 0;

  std::span<const code_path<Function>> all() const { return {paths, count}; }
  Function best() const { return paths[0].run; }
};

template <class Function>
path_choice<Function> choose(const kernels<Function>& k) {
  const code_path<Function> built[] = {{"avx512", SIMD_AVX512_FEATURES, k.avx512},
                                       {"avx2", SIMD_AVX2_FEATURES, k.avx2},
                                       {"portable", "", k.portable}};
  path_choice<Function> chosen;
  for (const code_path<Function>& path : built)
    if (path.run != nullptr && cpu_supports(path.features)) chosen.paths[chosen.count++] = path;
  return chosen;
}

}  // namespace simd
