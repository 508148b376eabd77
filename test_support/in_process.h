// SPDX-License-Identifier: MIT
// Running a program's logic in-process on a byte string.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "int_stream/int_reader.h"
#include "int_stream/int_writer.h"
#include "int_stream/run_settings.h"

namespace test_support {

struct outcome {
  std::string out;      // everything the program wrote
  std::string failure;  // its description of what went wrong, or empty
};

// How the input fails, if it does: with `error_number` not 0, every read
// after the first `good` bytes fails with that errno (byte_source).
struct input_failure {
  std::size_t good = 0;
  int error_number = 0;
};

// Runs `program(reader, writer, settings)` on `input`, fed `read_size` bytes
// per read.
template <class Program>
outcome run_on(Program program, std::string_view input,
               std::size_t read_size = int_stream::reader_capacity, input_failure failure = {},
               const int_stream::run_settings& settings = {}) {
  auto in = std::make_unique<int_stream::int_reader>();
  auto w = std::make_unique<int_stream::int_writer>();
  outcome result;
  w->open_string(&result.out);
  in->open_bytes({.bytes = input,
                  .read_size = read_size,
                  .good = failure.good,
                  .failure = failure.error_number},
                 w.get());
  result.failure = program(*in, *w, settings);
  return result;
}

// Runs `program(reader, writer, settings)` on `input` as it reads a
// regular file, its descriptor's offset left where the run leaves it in
// `rest_at` (if not null): from a file in memory, whose rest the settings
// may have many threads share.
template <class Program>
outcome run_on_file(Program program, std::string_view input,
                    const int_stream::run_settings& settings, std::uint64_t* rest_at = nullptr) {
  outcome result;
  const int fd = ::memfd_create("program input", MFD_CLOEXEC);
  if (fd < 0) {
    result.failure = "memfd_create failed";
    return result;
  }
  if (::write(fd, input.data(), input.size()) != static_cast<ssize_t>(input.size()) ||
      ::lseek(fd, 0, SEEK_SET) != 0)
    result.failure = "could not write the input file";
  auto in = std::make_unique<int_stream::int_reader>();
  auto w = std::make_unique<int_stream::int_writer>();
  w->open_string(&result.out);
  in->open_fd(fd, w.get());
  if (result.failure.empty()) result.failure = program(*in, *w, settings);
  in->give_back_unread();
  if (rest_at != nullptr) *rest_at = static_cast<std::uint64_t>(::lseek(fd, 0, SEEK_CUR));
  ::close(fd);
  return result;
}

}  // namespace test_support
