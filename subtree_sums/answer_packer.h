// SPDX-License-Identifier: MIT
// Packing many answers at once, with the widest vectors the processor has,
// and the choice among the ways to do it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "simd/code_paths.h"
#include "subtree_sums/packed_answer.h"

namespace subtree_sums {

// Stores pack_answer(values[i]) in texts[i] for every i below `count`. The
// two arrays do not overlap.
using answer_packer = void (*)(const std::int32_t* values, packed_answer* texts, std::size_t count);

using packer_path = simd::code_path<answer_packer>;

// The packers built in that this processor can run, chosen once; best() is
// the fastest.
const simd::path_choice<answer_packer>& packer_paths();

// The packers built in that the processor of `report` would run.
simd::path_choice<answer_packer> packer_paths_for(const simd::processor_report& report);

}  // namespace subtree_sums
