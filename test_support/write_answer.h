// SPDX-License-Identifier: MIT
// Writing one value in the subtree-sum programs' answer form, decimal and a
// space, with the writer's own put_int rather than the programs' packed
// answers: for tests of the reader and the writer alone.
#pragma once

#include <cstdint>

#include "int_stream/int_writer.h"

namespace test_support {

// Writes `value` in decimal and one space.
inline void write_answer(int_stream::int_writer& w, std::int32_t value) {
  char* at = int_stream::put_int(w.room(12), value);
  *at++ = ' ';
  w.commit(at);
}

}  // namespace test_support
