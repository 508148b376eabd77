// SPDX-License-Identifier: MIT
#include "subtree_sums/answer_packer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "test_support/int_edges.h"

namespace subtree_sums {
namespace {

// The formatting edges, the values next to each multiple of 10^8 and of
// 10^4 where a vector path divides by multiplying, and random values.
std::vector<std::int32_t> packing_cases() {
  std::vector<std::int32_t> values = test_support::formatting_edges();
  for (std::int64_t k = 1; k <= 21; ++k) {
    for (std::int64_t v :
         {k * 100000000 - 1, k * 100000000, k * 100000000 + 9999, k * 100000000 + 10000}) {
      values.push_back(static_cast<std::int32_t>(v));
      values.push_back(static_cast<std::int32_t>(-v));
    }
  }
  std::mt19937 bits(7);
  for (int i = 0; i < 100000; ++i) values.push_back(static_cast<std::int32_t>(bits()));
  return values;
}

// Every path packs runs of every length up to two of the widest groups and
// more, from every start (whole vectors and the rest after them), as
// pack_answer does, and writes nothing past them. The portable path is
// always among them, last.
TEST(AnswerPacker, EveryPathPacksAsPackAnswer) {
  const std::vector<std::int32_t> values = packing_cases();
  ASSERT_STREQ(packer_paths().all().back().name, "portable");
  std::vector<std::size_t> counts = {values.size() - 8};
  for (std::size_t count = 0; count <= 17; ++count) counts.push_back(count);
  for (const packer_path& path : packer_paths().all()) {
    for (std::size_t start = 0; start < 9; ++start) {
      for (std::size_t count : counts) {
        std::vector<packed_answer> texts(count + 1, 0);
        path.run(values.data() + start, texts.data(), count);
        for (std::size_t i = 0; i < count; ++i)
          ASSERT_EQ(texts[i], pack_answer(values[start + i]))
              << path.name << ": value " << values[start + i];
        ASSERT_EQ(texts[count], 0U) << path.name << " wrote past " << count << " texts";
      }
    }
  }
}

}  // namespace
}  // namespace subtree_sums
