// SPDX-License-Identifier: MIT
#include "int_stream/text_position.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace int_stream {

namespace {

// The line feeds in `size` bytes from `bytes`. A pipe's every byte passes
// through here, so on x86-64, whose every processor has SSE2, sixteen are
// compared at a time, each lane counting up to 255 matches before the
// lanes are summed.
std::uint64_t count_line_feeds(const char* bytes, std::size_t size) {
  std::uint64_t count = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i feed = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  while (size - i >= 16) {
    const std::size_t steps = std::min<std::size_t>((size - i) / 16, 255);
    __m128i lanes = zero;
    for (std::size_t s = 0; s < steps; ++s, i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(v, feed));
    }
    const __m128i sums = _mm_sad_epu8(lanes, zero);
    count += static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
             static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  }
#endif
  for (; i < size; ++i) count += bytes[i] == '\n' ? 1 : 0;
  return count;
}

}  // namespace

void tally_lines(line_tally& t, const char* bytes, std::size_t size, std::uint64_t offset) {
  if (size == 0) return;
  const auto* last = static_cast<const char*>(::memrchr(bytes, '\n', size));
  if (last == nullptr) return;
  t.line_feeds += count_line_feeds(bytes, size);
  t.line_start = offset + static_cast<std::uint64_t>(last - bytes) + 1;
}

std::string location_text(const char* name, const line_tally& before, std::uint64_t offset) {
  return std::string(name) + ":" + std::to_string(before.line_feeds + 1) + ":" +
         std::to_string(offset - before.line_start + 1) + ": ";
}

}  // namespace int_stream
