// SPDX-License-Identifier: MIT
// The queries of a large regular file answered by many threads at once.
#pragma once

#include <cstdint>
#include <span>

#include "int_stream/chunked_input.h"
#include "int_stream/int_reader.h"
#include "int_stream/int_writer.h"
#include "subtree_sums/packed_answer.h"

namespace subtree_sums {

// Answers, on the threads of `plan` (those of `threads` and this one), the
// queries that lie in the chunks of
// the rest of `in` before the first chunk that holds the q-th query, a
// query whose answer `table` lacks (or that names no slot of it), a token
// that is no value, or the end of the file; writes their answers to `out`
// in input order, each as `chars` makes it, and leaves `in` at the first
// byte of that chunk. Returns how many queries it answered. What is left,
// from there on, is for one thread to read as ever: it meets the end of the
// queries, or what must be refused, exactly where one thread alone would.
std::int64_t answer_in_chunks(int_stream::int_reader& in, int_stream::int_writer& out,
                              int_stream::chunk_threads& threads,
                              const int_stream::chunk_plan& plan,
                              std::span<const packed_answer> table, const answer_chars& chars,
                              std::int32_t q);

}  // namespace subtree_sums
