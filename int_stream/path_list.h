// The ways of doing one job that a build has and this processor can run.
#pragma once

#include <cassert>
#include <cstddef>
#include <span>

namespace int_stream {

// Up to `Capacity` paths, in the order they were added: the fastest first,
// by the convention of every list, and the portable one always last.
template <class Path, std::size_t Capacity>
struct path_list {
  Path paths[Capacity];
  std::size_t count = 0;

  void add(Path p) {
    assert(count < Capacity);
    paths[count++] = p;
  }
  std::span<const Path> all() const { return {paths, count}; }
};

}  // namespace int_stream
