// SPDX-License-Identifier: MIT
// The marks of a large regular file placed by many threads at once.
#pragma once

#include <cstdint>

#include "column_pairs/column_pairs.h"
#include "int_stream/chunked_input.h"
#include "int_stream/int_reader.h"

namespace column_pairs {

// Places in `g`, on the threads of `plan` (those of `threads` and this
// one), the marks of the two lists (`first_marks` and `second_marks` pairs,
// none for a count below 1) that lie in the chunks of the rest of `in`
// before the first chunk that holds the last mark, a mark outside the grid
// or a token that is no value; and leaves `in` at the first value of the
// pair that starts there. Returns how many of the lists' values it placed,
// a whole number of pairs, every mark before them placed as one thread
// would have placed it. What is left is for one thread to read as ever.
std::int64_t place_marks_in_chunks(int_stream::int_reader& in, int_stream::chunk_threads& threads,
                                   const int_stream::chunk_plan& plan, grid& g,
                                   std::int32_t first_marks, std::int32_t second_marks);

}  // namespace column_pairs
