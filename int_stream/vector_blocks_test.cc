// SPDX-License-Identifier: MIT
// Every vector scan takes ordinary text in its own blocks: a fault that
// makes a path refuse whitespace, digits or signs that it should take
// leaves the values right, since the scalar path reads what a vector path
// leaves, and shows only as lost speed. So the test counts where the text
// went, never how long it took.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "int_stream/fallback_count.h"
#include "int_stream/int_reader.h"
#include "int_stream/scan_paths.h"

namespace int_stream {
namespace {

struct ordinary_text {
  std::string text;
  std::vector<std::int32_t> values;
};

// `count` tokens of `fewest` to `most` digits (at most ten, any value of
// 32 bits), a "-" before a quarter of them, split by the separators, which
// take turns at random; after a blank, as a run starts after the value
// that ended the last one.
ordinary_text make_text(std::size_t count, int fewest, int most,
                        const std::vector<std::string>& separators, unsigned seed) {
  std::mt19937 bits(seed);
  ordinary_text t{" ", {}};
  for (std::size_t i = 0; i < count; ++i) {
    const int width = fewest + static_cast<int>(bits() % static_cast<unsigned>(most - fewest + 1));
    const bool minus = bits() % 4 == 0;
    std::int64_t v = 0;
    for (int k = 0; k < width; ++k) v = v * 10 + static_cast<std::int64_t>(bits() % 10);
    // A value of ten digits is kept in range; it may then have fewer.
    v = minus ? -(v % 2147483649) : v % 2147483648;
    t.text += std::to_string(v) + separators[bits() % separators.size()];
    t.values.push_back(static_cast<std::int32_t>(v));
  }
  return t;
}

struct text_case {
  const char* what;
  int fewest;
  int most;
  std::vector<std::string> separators;
};

// Each path takes the whole text in one call, every value right, and its
// conversion leaves no token to the scalar path.
TEST(VectorBlocks, OrdinaryTextIsTakenByEveryVectorPathsOwnBlocks) {
  const text_case cases[] = {
      {"one to four digits, spaces", 1, 4, {" "}},
      {"five to eight digits, spaces", 5, 8, {" "}},
      {"one to eight digits, line feeds", 1, 8, {"\n"}},
      {"one to eight digits, tabs", 1, 8, {"\t"}},
      {"one to eight digits, CRLF", 1, 8, {"\r\n"}},
      {"one to eight digits, every separator", 1, 8, {" ", "\n", "\t", "\r\n", "  ", " \n"}},
      {"one digit, every separator", 1, 1, {" ", "\n", "\t", "\r\n"}},
      {"nine and ten digits, every separator", 9, 10, {" ", "\n", "\t", "\r\n"}},
      {"one to ten digits, every separator", 1, 10, {" ", "\n", "\t", "\r\n", "  ", " \n"}},
  };
  bool any_vector_path = false;
  for (const scan_path& path : scan_paths().all()) {
    if (std::string(path.name) == "portable") continue;
    any_vector_path = true;
    for (const text_case& c : cases) {
      const ordinary_text t = make_text(4000, c.fewest, c.most, c.separators, 29);
      // The block as the reader holds it: spaces that a scan may read
      // before the text, the text, a NUL, the padding.
      std::string block = std::string(reader_lead, ' ') + t.text;
      block.append(1 + reader_padding, '\0');
      std::vector<std::int32_t> values(t.values.size() + 64);
      const char* const start = block.data() + reader_lead;
      const char* p = start;
      const std::uint64_t before = fallback_blocks();
      const std::size_t n = path.run(p, start + t.text.size(), values.data(), t.values.size());
      EXPECT_EQ(n, t.values.size()) << path.name << ", " << c.what << ": stopped at byte "
                                    << p - start << " of " << t.text.size();
      EXPECT_EQ(fallback_blocks() - before, 0U) << path.name << ", " << c.what;
      // Whatever it took must be right, so a short count is the only fault.
      values.resize(n);
      EXPECT_EQ(values, std::vector<std::int32_t>(t.values.begin(), t.values.begin() + n))
          << path.name << ", " << c.what;
    }
  }
  if (!any_vector_path) GTEST_SKIP() << "this build or processor has no vector scan";
}

}  // namespace
}  // namespace int_stream
