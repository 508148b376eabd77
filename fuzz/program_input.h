// SPDX-License-Identifier: MIT
// How a fuzz target turns its bytes into a program's input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "int_stream/int_reader.h"
#include "test_support/in_process.h"

namespace fuzz {

struct program_input {
  std::string_view bytes;
  std::size_t read_size;  // bytes per read, so that reads end at every place
};

// The first byte picks the read size (0 for whole blocks); the rest is the
// input.
inline program_input split_input(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return {{}, int_stream::reader_capacity};
  const std::size_t read_size = data[0] == 0 ? int_stream::reader_capacity : data[0];
  return {{reinterpret_cast<const char*>(data + 1), size - 1}, read_size};
}

}  // namespace fuzz
