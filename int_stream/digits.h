// SPDX-License-Identifier: MIT
// Decimal digits eight bytes at a time, for reading integers and for
// writing them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "int_stream/byte_classes.h"

namespace int_stream {

// Each byte of a word holding `b`.
constexpr std::uint64_t every_byte(unsigned char b) { return 0x0101010101010101ULL * b; }

// The eight bytes of text at `p` as a word whose lowest byte is the first,
// on either byte order: a big-endian load is byte-swapped, so that every
// word method below serves both.
inline std::uint64_t text_word(const char* p) {
  std::uint64_t bytes = 0;
  std::memcpy(&bytes, p, 8);
  if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
  return bytes;
}

// Eight bytes of text XORed with this hold, in each byte that is a digit,
// that digit's value (the first byte lowest); digit values plus this are
// their text. (XOR equals subtraction here: '0' is 0x30, and the digits
// differ from it only in the low four bits.)
inline constexpr std::uint64_t ascii_zeros = every_byte(digit_range.first);
static_assert((digit_range.first & 0x0F) == 0 && digit_range.size() <= 16);

// Bit 7 set in each byte of `d` (text XORed with ascii_zeros) that is not a
// digit: a value of 10 or more either has bit 7 set or reaches it once
// 0x80 - 10 (0x76) is added. The addition's carries run only from a
// non-digit byte into the bytes after it, which callers never use.
inline constexpr unsigned char non_digit_offset = 0x80 - digit_range.size();
inline std::uint64_t non_digit_flags(std::uint64_t d) {
  return ((d + every_byte(non_digit_offset)) | d) & every_byte(0x80);
}

// Whether the `count` bytes from `from` on are all '0', eight at a time;
// reads up to seven bytes past them.
inline bool all_zeros(const char* from, std::ptrdiff_t count) {
  std::uint64_t differ = 0;
  for (; count >= 8; count -= 8, from += 8) differ |= text_word(from) ^ ascii_zeros;
  if (count > 0)
    differ |= (text_word(from) ^ ascii_zeros) & ((std::uint64_t{1} << (8 * count)) - 1);
  return differ == 0;
}

// The value of the first `length` (1 to 8) digits of the text whose bytes,
// each XORed with '0', are `digit_values` (first byte lowest).
inline std::uint32_t convert_digits(std::uint64_t digit_values, int length) {
  // The digits moved to the top, after zeros; then pairs, quads and octets
  // of digits are combined by three multiplications.
  std::uint64_t v = digit_values << (8 * (8 - length));
  v = v * 10 + (v >> 8);
  v = ((v & 0x000000FF000000FFULL) * 0x000F424000000064ULL +
       ((v >> 16) & 0x000000FF000000FFULL) * 0x0000271000000001ULL) >>
      32;
  return static_cast<std::uint32_t>(v);
}

// Division by a constant as a multiplication and a shift, the way the
// digits of a value are found here and in the answers' vector kernels:
// x / divisor == (x * multiplier) >> shift for every x up to the limit
// each one names.
struct divider {
  std::uint32_t multiplier;
  int shift;
};
inline constexpr divider by_ten{103, 10};                     // x <= 99; x * 103 < 2^14
inline constexpr divider by_hundred{10486, 20};               // x <= 9999; product < 2^27
inline constexpr divider by_ten_thousand{109951163, 40};      // x < 10^8
inline constexpr divider by_hundred_million{1441151881, 57};  // x <= 2^31

// The decimal digits of v < 10^8 as eight digit values (not yet ASCII),
// leading zeros included, the first digit in the lowest byte: v is split
// into 4-digit, then 2-digit, then 1-digit lanes, each split a multiply
// and a shift that divide every lane by 100 or 10 at once.
constexpr std::uint64_t eight_digits(std::uint32_t v) {
  std::uint64_t x = (v / 10000) | (std::uint64_t{v % 10000} << 32);
  const std::uint64_t hundreds =
      ((x * by_hundred.multiplier) >> by_hundred.shift) & 0x0000007F0000007FULL;
  x = hundreds | ((x - hundreds * 100) << 16);
  const std::uint64_t tens = ((x * by_ten.multiplier) >> by_ten.shift) & 0x000F000F000F000FULL;
  return tens | ((x - tens * 10) << 8);
}

}  // namespace int_stream
