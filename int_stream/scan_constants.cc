// SPDX-License-Identifier: MIT
#include "int_stream/scan_constants.h"

#include "int_stream/byte_classes.h"
#include "int_stream/digits.h"

namespace int_stream {

namespace {
constexpr low_bits_table spaces = whitespace_by_low_bits();
constexpr low_bits_table signs = signs_by_low_bits();
}  // namespace

// Repeated every 16 bytes, since a lookup picks its entry within each 128-bit part.
const simd::byte_table space_lookup([](int k) { return spaces.entry[k % 16]; });
const simd::byte_table sign_lookup([](int k) { return signs.entry[k % 16]; });
const simd::byte_table digit_base([](int) { return digit_range.first + 0x80; });
// Here 9 + 0x81 is 0x8A, or -118 signed: '9' less the base wraps to -119 and passes, ':' gives
// -118 and fails.
const simd::byte_table digit_limit([](int) { return digit_range.last - digit_range.first + 0x81; });
const simd::byte_table zero_bytes([](int) { return digit_range.first; });
const simd::byte_table non_digit_bytes([](int) { return non_digit_offset; });
const simd::byte_table minus_bytes([](int) { return minus_sign; });
// Bytes 20 to 23, lane 5, hold 1 << 5 = 32; % 8 keeps the shift within a byte from lane 8 on.
const simd::byte_table lane_bit_bytes([](int k) { return 1 << (k / 4 % 8); });

}  // namespace int_stream
