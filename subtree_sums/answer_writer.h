// SPDX-License-Identifier: MIT
// Writing a run of packed answers at once, with the widest vectors the
// processor has. The choice among the ways to do it, for tests and
// benchmarks of each, is in answer_writer_paths.h.
#pragma once

#include <cstddef>

#include "int_stream/int_writer.h"
#include "subtree_sums/packed_answer.h"

namespace subtree_sums {

// Writes texts[0, count), none of them 0, each followed by a space, at
// `out`, and returns the end of what it wrote: at most
// count * longest_answer bytes. Its stores may reach up to
// int_stream::writer_slack bytes past that end, so `out` may be the room
// that an int_writer gives for count * longest_answer bytes.
using answer_run_writer = char* (*)(char* out, const packed_answer* texts, std::size_t count);

// Every path stores no more than a vector of 64 bytes from where it stands,
// and never stands past the end of what it wrote.
static_assert(int_stream::writer_slack >= 64 && int_stream::writer_slack >= packed_answer_room);

// The fastest run writer built in that this processor can run, chosen once.
answer_run_writer best_answer_writer();

}  // namespace subtree_sums
