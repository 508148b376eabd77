// SPDX-License-Identifier: MIT
// The byte constants of the vector scans, each a table of 64 bytes
// (simd::byte_table) defined apart, in scan_constants.cc: a kernel that
// cannot see their bytes reads them from memory, as operands where it has
// no register for them, rather than building them from their bytes inside
// its loop or keeping copies on the stack that every scan makes first.
#pragma once

#include "simd/byte_table.h"

namespace int_stream {

// Whitespace and the signs by their low four bits (by_low_bits), the
// sixteen entries in each 16 bytes.
extern const simd::byte_table space_lookup;
extern const simd::byte_table sign_lookup;
// The digits as a range (window_classes.h): every byte less '0' + 128,
// and the signed bytes below which digits then lie.
extern const simd::byte_table digit_base;
extern const simd::byte_table digit_limit;
// Every byte '0', non_digit_offset (digits.h) and "-".
extern const simd::byte_table zero_bytes;
extern const simd::byte_table non_digit_bytes;
extern const simd::byte_table minus_bytes;
// 32-bit lane k (of the first eight) with bit k set in each of its bytes,
// the same number in either byte order: a lane's test of bit k of a word.
extern const simd::byte_table lane_bit_bytes;

}  // namespace int_stream
