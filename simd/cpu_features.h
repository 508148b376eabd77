// SPDX-License-Identifier: MIT
// What the processor can run.
#pragma once

#include <string_view>

namespace simd {

// Whether this processor, and the system for its registers, supports every
// feature of `features`, a comma-separated list of the names that the
// `target` attribute takes (as in targets.h). The empty list is supported
// everywhere; a name this file does not know, nowhere. Every name but the
// empty list is unsupported on processors other than x86-64.
bool cpu_supports(std::string_view features);

}  // namespace simd
