// The part of the vector scanners that every instruction set shares: given
// which bytes of a 64-byte window are whitespace, digits and minus signs,
// take the values of the plain tokens in it. Plain integer code, so that it
// inlines into a function built for any vector instruction set.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "int_stream/int_reader.h"

namespace int_stream {

// One bit per byte of a window, the first byte lowest; bytes at or past the
// block's end have no bit set in any of the three.
struct byte_classes {
  std::uint64_t space;
  std::uint64_t digit;
  std::uint64_t minus;
};

// The bytes of a window that lie before `end`.
inline std::uint64_t valid_bytes(const char* p, const char* end) {
  const auto left = static_cast<std::size_t>(end - p);
  return left >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << left) - 1;
}

// Takes, in order, the tokens of the window at `p` (classified as `m`) that
// read_int would read as they are: an optional "-", one to ten digits with
// a value in range, ended by whitespace inside the window. `p` must be at a
// token's start or at whitespace. Stores each value at values[count++]
// while count < max. Returns true with `p` moved to the next window's start
// when the whole window was taken; otherwise false with `p` just after the
// last token taken (or past whitespace only), where the scalar path must go
// on: at max values, before anything else (a "+", a long or out-of-range
// token, another byte, a token cut by the window or block end).
inline bool take_window(const char*& p, const byte_classes& m, std::int32_t* values,
                        std::size_t max, std::size_t& count) {
  const std::uint64_t token = m.digit | m.minus;
  const std::uint64_t starts = token & ~(token << 1);
  const std::uint64_t terminators = m.space & (token << 1);
  // What no window takes: other bytes (the block's end among them), and a
  // "-" that does not start a token or has no digit after it.
  const std::uint64_t refused =
      ~(m.space | token) | (m.minus & ~starts) | (m.minus & ~(m.digit >> 1));
  const int cut = std::countr_zero(refused);
  std::uint64_t ends = cut == 64 ? terminators : terminators & ((std::uint64_t{1} << cut) - 1);
  std::uint64_t begins = starts;
  int last = 0;  // just after the digits of the last token taken
  for (; ends != 0 && count < max; ends &= ends - 1, begins &= begins - 1) {
    const int t = std::countr_zero(ends);
    const int s = std::countr_zero(begins);
    const bool negative = ((m.minus >> s) & 1) != 0;
    const char* digits = p + s + (negative ? 1 : 0);
    const auto length = static_cast<int>(p + t - digits);
    std::uint64_t low = 0;
    std::memcpy(&low, digits, 8);
    std::uint32_t magnitude = 0;
    if (length <= 8) {
      magnitude = convert_digits(low ^ ascii_zeros, length);
    } else {
      std::uint64_t v = ~std::uint64_t{0};  // out of range
      if (length <= 10) {
        std::uint64_t high = 0;
        std::memcpy(&high, digits + 8, 8);
        v = std::uint64_t{convert_digits(low ^ ascii_zeros, 8)} * (length == 9 ? 10 : 100) +
            convert_digits(high ^ ascii_zeros, length - 8);
      }
      if (v > (negative ? 2147483648U : 2147483647U)) {
        p += s;  // only whitespace lies between the last value and here
        return false;
      }
      magnitude = static_cast<std::uint32_t>(v);
    }
    values[count++] = static_cast<std::int32_t>(negative ? 0U - magnitude : magnitude);
    last = t;
  }
  if (count == max || cut < 64) {
    p += last;
    return false;
  }
  if (begins == 0) {  // the window ends in whitespace
    p += 64;
    return true;
  }
  // A token runs on past the window: the next window starts with it, unless
  // it fills this one, which only the scalar path can read.
  const int open = std::countr_zero(begins);
  if (open == 0) return false;
  p += open;
  return true;
}

}  // namespace int_stream
