// SPDX-License-Identifier: MIT
// The integer reader against a plain model of the input rules: the same
// values, the same stopping byte, the same verdict and offending text on bad
// tokens and early ends, and where the reading of a bad token stops,
// whatever the read size and however the values are taken (one at a time or
// in runs) and whichever scan path takes the runs.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "int_stream/int_reader.h"
#include "int_stream/scan_paths.h"
#include "test_support/input_rules.h"

namespace {

using int_stream::read_status;
using model = test_support::input_model;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Three bytes say how: the read size, the scan path and the run size.
  if (size < 3) return 0;
  const std::size_t read_size = data[0] == 0 ? int_stream::reader_capacity : data[0];
  // Every scan path this processor has, each against the same rules.
  const auto paths = int_stream::scan_paths().all();
  const int_stream::scan_path& path = paths[data[1] % paths.size()];
  // 0: one value at a time; 255: the longest run.
  const std::size_t run = data[2] == 255 ? int_stream::run_length
                                         : std::min<std::size_t>(data[2], int_stream::run_length);
  const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
  auto r = std::make_unique<int_stream::int_reader>();
  r->open_bytes({text, read_size});
  r->use_scanner(path.run);
  model m{text};
  int_stream::value_run values;
  for (;;) {
    if (run > 0) {
      // The model's verdict on the next value, which a failed run gives too.
      const std::size_t before = m.pos;
      const read_status s = r->read_run(values, run);
      if (s != read_status::ok) {
        std::int32_t expected = 0;
        std::string shown;
        if (m.next(expected, shown) != s) std::abort();
        if (s != read_status::end_of_input && r->bad_token() != shown) std::abort();
        if (s != read_status::end_of_input && r->bytes_consumed() != m.pos) std::abort();
        return 0;
      }
      for (std::size_t i = 0; i < values.size(); ++i) {
        std::int32_t expected = 0;
        std::string shown;
        if (m.next(expected, shown) != read_status::ok || values.data()[i] != expected)
          std::abort();
      }
      // Past the last value read, only whitespace may be consumed, and
      // nothing at all once the run is full.
      const std::uint64_t at = r->bytes_consumed();
      if (at < m.pos || (values.size() == run && at != m.pos) || m.pos == before) std::abort();
      for (std::size_t k = m.pos; k < at; ++k)
        if (!m.space(k)) std::abort();
      continue;
    }
    std::int32_t value = 0;
    std::int32_t expected = 0;
    std::string shown;
    const read_status want = m.next(expected, shown);
    const read_status s = r->read_int(value);
    if (s != want) std::abort();
    if (s != read_status::ok) {
      if (s != read_status::end_of_input && r->bad_token() != shown) std::abort();
      if (s != read_status::end_of_input && r->bytes_consumed() != m.pos) std::abort();
      return 0;
    }
    if (value != expected || r->bytes_consumed() != m.pos) std::abort();
  }
}
