// Running a program's logic in-process on a byte string.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "int_stream/int_reader.h"
#include "int_stream/int_writer.h"

namespace test_support {

struct outcome {
  std::string out;      // everything the program wrote
  std::string failure;  // its description of what went wrong, or empty
};

// Runs `program(reader, writer)` on `input`, fed `chunk` bytes per read.
template <class Program>
outcome run_on(Program program, std::string_view input,
               std::size_t chunk = int_stream::reader_capacity) {
  auto in = std::make_unique<int_stream::int_reader>();
  auto w = std::make_unique<int_stream::int_writer>();
  outcome result;
  int_stream::open_string_writer(*w, &result.out);
  int_stream::open_bytes_reader(*in, input, chunk, w.get());
  result.failure = program(*in, *w);
  return result;
}

}  // namespace test_support
