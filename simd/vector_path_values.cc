// SPDX-License-Identifier: MIT
// The values that VECTOR_PATHS takes for the processor built for, as
// instruction_sets.h gives them: auto, portable, then the name of every
// set for that processor, fastest first. simd/CMakeLists.txt compiles this
// alone when it configures, with the compiler and flags of the build,
// never links or runs it, and reads the list from the object's data, so
// that a cross build learns the target's sets and the list is written
// nowhere but in instruction_sets.h.
#include <array>
#include <cstddef>
#include <string_view>

#include "simd/code_paths.h"

namespace {

constexpr std::string_view opening = "VECTOR_PATHS_VALUES[auto,portable";
constexpr std::string_view closing = "]";

constexpr std::size_t length() {
  std::size_t n = opening.size() + closing.size();
  for (const simd::set_declaration& set : simd::every_declaration)
    if (set.for_this_processor) n += 1 + std::string_view(set.name).size();
  return n;
}

// With a terminating zero, which ends the text where CMake reads it.
constexpr std::array<char, length() + 1> text = [] {
  std::array<char, length() + 1> out{};
  std::size_t n = 0;
  const auto put = [&](std::string_view part) {
    for (const char c : part) out[n++] = c;
  };
  put(opening);
  for (const simd::set_declaration& set : simd::every_declaration) {
    if (!set.for_this_processor) continue;
    put(",");
    put(set.name);
  }
  put(closing);
  return out;
}();

}  // namespace

// Defined with external linkage, so that the compiler keeps it in the
// object whatever it optimises.
extern const std::array<char, text.size()> vector_path_values;
const std::array<char, text.size()> vector_path_values = text;
