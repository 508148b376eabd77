// Writing a run of packed answers at once, with the widest vectors the
// processor has, and the choice among the ways to do it.
#pragma once

#include <cstddef>
#include <span>

#include "int_stream/packed_answer.h"

namespace int_stream {

// Room past a run's own (count * packed_answer_room bytes) that a vector
// path may overwrite.
inline constexpr std::size_t answer_run_slack = 64;

// Writes texts[0, count), none of them 0, each followed by a space, at
// `out`, which has room for count * packed_answer_room + answer_run_slack
// bytes; returns the end of what it wrote. Bytes past the end may be
// overwritten.
using answer_run_writer = char* (*)(char* out, const packed_answer* texts, std::size_t count);

struct answer_path {
  const char* name;  // "avx512", "portable"
  answer_run_writer write;
};

// The paths built in that this processor can run, the fastest first and the
// portable one always last.
std::span<const answer_path> supported_answer_paths();

// The fastest of them, chosen once, from what the processor reports.
answer_run_writer best_answer_writer();

}  // namespace int_stream
