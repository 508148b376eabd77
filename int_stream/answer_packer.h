// Packing many answers at once, with the widest vectors the processor has,
// and the choice among the ways to do it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "int_stream/packed_answer.h"

namespace int_stream {

// Stores pack_answer(values[i]) in texts[i] for every i below `count`. The
// two arrays do not overlap.
using answer_packer = void (*)(const std::int32_t* values, packed_answer* texts, std::size_t count);

struct packer_path {
  const char* name;  // "avx512", "portable"
  answer_packer pack;
};

// The paths built in that this processor can run, the fastest first and the
// portable one always last.
std::span<const packer_path> supported_packer_paths();

// The fastest of them, chosen once, from what the processor reports.
answer_packer best_answer_packer();

}  // namespace int_stream
