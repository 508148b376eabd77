// SPDX-License-Identifier: MIT
// The portable scan of a run, in plain integer code: the path that every
// processor has, and the only one where none of the vector paths is built.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "int_stream/byte_classes.h"
#include "int_stream/digits.h"
#include "int_stream/scalar_scan.h"

namespace int_stream {

// The portable scan of a run: scan_simple_int, with two short tokens taken
// from one load where they fit. Takes up to `max` values into `values` as a
// token scanner does (scan_paths.h), and returns how many.
inline std::size_t scan_run_portable(const char*& p, const char* end, std::int32_t* values,
                                     std::size_t max) {
  std::size_t count = 0;
  // Short tokens, as in "12 7\n", often come two to a word: then both are
  // taken from one load, which halves the chain of dependent loads. This
  // is scan_simple_int's first case twice over, and is not a converter of
  // its own: it leaves everything else to scan_simple_int.
  while (count + 2 <= max) {
    const std::uint64_t bytes = text_word(p);
    const std::uint64_t d = bytes ^ ascii_zeros;
    const std::uint64_t non_digits = non_digit_flags(d);
    const int first = std::countr_zero(non_digits & ~std::uint64_t{0xFF}) / 8 - 1;
    if (!is_space(static_cast<char>(bytes)) || first < 1 || first > 4) break;
    const int gap = 1 + first;  // where the first token's terminator is
    // The byte between them, taken from the word rather than loaded again.
    const auto between = static_cast<unsigned char>(bytes >> (8 * gap));
    if (!is_whitespace_byte(between)) break;
    const int second = std::countr_zero(non_digits >> (8 * (gap + 1))) / 8;
    if (second < 1 || gap + 1 + second > 7 || p + gap + 1 + second == end) break;
    values[count] = static_cast<std::int32_t>(convert_digits(d >> 8, first));
    values[count + 1] = static_cast<std::int32_t>(convert_digits(d >> (8 * (gap + 1)), second));
    count += 2;
    p += gap + 1 + second;
  }
  while (count < max && scan_simple_int(p, end, values[count])) ++count;
  return count;
}

}  // namespace int_stream
