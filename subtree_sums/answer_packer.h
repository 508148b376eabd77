// Packing many answers at once, with the widest vectors the processor has,
// and the choice among the ways to do it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "simd/code_paths.h"
#include "subtree_sums/packed_answer.h"

namespace subtree_sums {

// Stores pack_answer(values[i]) in texts[i] for every i below `count`. The
// two arrays do not overlap.
using answer_packer = void (*)(const std::int32_t* values, packed_answer* texts, std::size_t count);

using packer_path = simd::code_path<answer_packer>;

// The paths built in that this processor can run, the fastest first and the
// portable one always last.
std::span<const packer_path> supported_packer_paths();

// The fastest of them, chosen once, from what the processor reports.
answer_packer best_answer_packer();

}  // namespace subtree_sums
