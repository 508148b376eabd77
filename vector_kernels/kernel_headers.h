// SPDX-License-Identifier: MIT
// What each set's kernels file includes before its target region
// (simd/target_region.h): every header that the generic kernels of every
// job use, standard ones above all, so that none is first included inside
// the region, where its inline functions would be built for the set. The
// kernels file includes its set's intrinsics header before the region too.
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "int_stream/byte_classes.h"
#include "int_stream/digits.h"
#include "int_stream/fallback_count.h"
#include "int_stream/scan_constants.h"
#include "int_stream/scan_kernels.h"
#include "int_stream/scan_primitives.h"
#include "int_stream/window_tokens.h"
#include "simd/byte_table.h"
#include "simd/instruction_sets.h"
#include "simd/target_region.h"
#include "simd/vector_primitives.h"
#include "subtree_sums/answer_kernels.h"
#include "subtree_sums/answer_primitives.h"
#include "subtree_sums/answer_writer.h"
#include "subtree_sums/packed_answer.h"
#include "subtree_sums/put_packed_answer.h"
