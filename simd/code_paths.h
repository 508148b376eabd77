// SPDX-License-Identifier: MIT
// The one choice among the ways of doing a job: each job names its kernel
// for any instruction set, and this keeps, fastest first, those of the
// sets that the build has (instruction_sets.h) and the processor runs,
// with the job's portable path last.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>

#include "simd/cpu_features.h"
#include "simd/instruction_sets.h"

#ifndef SIMD_VECTOR_PATHS
#error "SIMD_VECTOR_PATHS, the sets that the build has vector paths for, comes from VECTOR_PATHS"
#endif

namespace simd {

namespace detail {

template <class... Sets>
constexpr std::array<set_declaration, sizeof...(Sets)> declarations(set_list<Sets...> /*sets*/) {
  return {declared<Sets>...};
}

template <class Set, class... Sets>
constexpr std::size_t place(set_list<Sets...> /*sets*/) {
  const bool is[] = {std::is_same_v<Set, Sets>...};
  std::size_t k = 0;
  while (!is[k]) ++k;
  return k;
}

}  // namespace detail

// Every set's declaration, in the order of every_set.
inline constexpr auto every_declaration = detail::declarations(every_set{});

// Whether the build has vector paths for the kth set of every_set:
// VECTOR_PATHS is "auto" for every set of the processor built for,
// "portable" for none, or the name of one of them, for it and the sets
// after it.
constexpr bool builds(std::size_t k) {
  const std::string_view wanted = SIMD_VECTOR_PATHS;
  if (!every_declaration[k].for_this_processor || wanted == "portable") return false;
  if (wanted == "auto") return true;
  for (std::size_t j = 0; j <= k; ++j)
    if (every_declaration[j].for_this_processor && wanted == every_declaration[j].name) return true;
  return false;
}

namespace detail {

constexpr bool names_a_set() {
  const std::string_view wanted = SIMD_VECTOR_PATHS;
  bool found = wanted == "auto" || wanted == "portable";
  for (const set_declaration& s : every_declaration)
    found = found || (s.for_this_processor && wanted == s.name);
  return found;
}
static_assert(names_a_set(),
              "VECTOR_PATHS must be auto, portable or the name of an instruction set that "
              "simd/instruction_sets.h gives for this processor");

constexpr std::size_t count_built() {
  std::size_t count = 0;
  for (std::size_t k = 0; k < every_declaration.size(); ++k) count += builds(k) ? 1 : 0;
  return count;
}

}  // namespace detail

// Whether the build has vector paths for `Set`.
template <class Set>
inline constexpr bool built = builds(detail::place<Set>(every_set{}));

// The sets that the build has vector paths for, fastest first.
inline constexpr auto built_sets = [] {
  std::array<set_declaration, detail::count_built()> sets{};
  std::size_t count = 0;
  for (std::size_t k = 0; k < every_declaration.size(); ++k)
    if (builds(k)) sets[count++] = every_declaration[k];
  return sets;
}();

// Whether the processor of `report` runs `set`'s kernels.
inline bool runs(const set_declaration& set, const processor_report& report) {
  return set.runs_on(report, set.target);
}

// One way of doing a job: `run`, for the set named.
template <class Function>
struct code_path {
  const char* name;  // a set's, or "portable"
  Function run;
};

// The kernels of a job that the build has and a processor runs, the
// fastest first and the portable one always last.
template <class Function>
struct path_choice {
  code_path<Function> paths[built_sets.size() + 1] = {};
  std::size_t count = 0;

  std::span<const code_path<Function>> all() const { return {paths, count}; }
  Function best() const { return paths[0].run; }
};

namespace detail {

template <class Function, class KernelOf, class... Sets>
void add_runnable(path_choice<Function>& chosen, const KernelOf& kernel_of,
                  const processor_report& report, set_list<Sets...> /*sets*/) {
  const auto add = [&]<class Set>() {
    if constexpr (built<Set>) {
      if (runs(declared<Set>, report))
        chosen.paths[chosen.count++] = {declared<Set>.name, kernel_of.template operator()<Set>()};
    }
  };
  (add.template operator()<Sets>(), ...);
}

}  // namespace detail

// The paths of a job on the processor of `report`: for each set that the
// build has and the processor runs, in the order of every_set, the kernel
// that kernel_of.template operator()<Set>() gives (only ever asked for the
// sets built, so that it may name a kernel that only they have), then
// `portable`.
template <class Function, class KernelOf>
path_choice<Function> choose(const KernelOf& kernel_of, Function portable,
                             const processor_report& report) {
  path_choice<Function> chosen;
  detail::add_runnable(chosen, kernel_of, report, every_set{});
  chosen.paths[chosen.count++] = {"portable", portable};
  return chosen;
}

}  // namespace simd
