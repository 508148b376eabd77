// SPDX-License-Identifier: MIT
// Every scan takes ordinary text on its fast way: a fault that makes a
// vector path refuse whitespace, digits or signs that it should take, or
// the scalar path read byte by byte what it should take eight bytes at a
// time, or a vector conversion in tiers (scan_loop.h) leave to a later
// tier what an earlier one should take, leaves the values right, since the
// slower ways read what a fast one leaves, and shows only as lost speed. So
// the test counts where the text went (fallback_count.h), never how long it
// took.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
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

struct text_case {
  const char* what;
  int fewest;  // digits of a value, at most ten (any value of 32 bits)
  int most;
  int zeros;  // the most leading zeros before them
  // Between tokens, in turn at random; "" glues the next token, which then
  // has a sign, to the one before.
  std::vector<std::string> separators;
  bool scalar_too;  // within scan_simple_int's reach: seven digits at most
  // The latest tier of a conversion in tiers that the text may reach: the
  // first for tokens of up to eight characters, sign and leading zeros
  // included; the second for up to sixteen, no sign glued; else the last.
  int tier;
};

// `count` tokens as `c` says, a sign before a quarter of them ("-" for
// three in four of those), after a blank, as a run starts after the value
// that ended the last one, and ended by a line feed.
ordinary_text make_text(std::size_t count, const text_case& c, unsigned seed) {
  std::mt19937 bits(seed);
  ordinary_text t{" ", {}};
  bool glued = false;
  for (std::size_t i = 0; i < count; ++i) {
    const int width =
        c.fewest + static_cast<int>(bits() % static_cast<unsigned>(c.most - c.fewest + 1));
    const bool signed_token = glued || bits() % 4 == 0;
    const bool minus = signed_token && bits() % 4 != 0;
    std::int64_t v = 0;
    for (int k = 0; k < width; ++k) v = v * 10 + static_cast<std::int64_t>(bits() % 10);
    // A value of ten digits is kept in range; it may then have fewer.
    v = minus ? -(v % 2147483649) : v % 2147483648;
    if (signed_token) t.text += minus ? "-" : "+";
    t.text.append(bits() % static_cast<unsigned>(c.zeros + 1), '0');
    t.text += std::to_string(v < 0 ? -v : v);
    t.values.push_back(static_cast<std::int32_t>(v));
    const std::string& separator = c.separators[bits() % c.separators.size()];
    t.text += i + 1 == count && separator.empty() ? "\n" : separator;
    glued = separator.empty();
  }
  return t;
}

// Each path takes the whole text in one call, every value right, with no
// token left by a vector path's conversion; and reads it so through the
// reader, in runs, with no token read byte by byte but the first.
TEST(FastPaths, OrdinaryTextIsTakenByEveryPathsOwnWay) {
  const std::vector<std::string> every = {" ", "\n", "\t", "\r\n", "  ", " \n"};
  const text_case cases[] = {
      {"one to four digits, spaces", 1, 4, 0, {" "}, true, 0},
      {"five to seven digits, spaces", 5, 7, 0, {" "}, true, 0},
      {"one to seven digits, line feeds", 1, 7, 0, {"\n"}, true, 0},
      {"one to seven digits, tabs", 1, 7, 0, {"\t"}, true, 0},
      {"one to seven digits, CRLF", 1, 7, 0, {"\r\n"}, true, 0},
      {"one to seven digits, every separator", 1, 7, 0, every, true, 0},
      {"one digit, every separator", 1, 1, 0, {" ", "\n", "\t", "\r\n"}, true, 0},
      {"one digit, signs glued", 1, 1, 0, {""}, true, 2},
      {"one to four digits, signs glued or spaced", 1, 4, 2, {"", " "}, true, 2},
      {"five to eight digits, spaces", 5, 8, 0, {" "}, false, 1},
      {"one to eight digits, line feeds", 1, 8, 0, {"\n"}, false, 1},
      {"one to eight digits, tabs", 1, 8, 0, {"\t"}, false, 1},
      {"one to eight digits, CRLF", 1, 8, 0, {"\r\n"}, false, 1},
      {"one to eight digits, every separator", 1, 8, 0, every, false, 1},
      {"nine and ten digits, every separator", 9, 10, 0, {" ", "\n", "\t", "\r\n"}, false, 1},
      {"one to ten digits, every separator", 1, 10, 0, every, false, 1},
      {"one to ten digits, signs glued or spaced", 1, 10, 0, {"", " ", "\n"}, false, 2},
      {"one digit after up to nineteen zeros", 1, 1, 19, {"\n"}, false, 2},
      {"up to forty characters, leading zeros", 1, 10, 29, {" ", "\n", ""}, false, 2},
  };
  for (const scan_path& path : scan_paths().all()) {
    const bool vector_path = std::string_view(path.name) != "portable";
    for (const text_case& c : cases) {
      if (!vector_path && !c.scalar_too) continue;
      SCOPED_TRACE(testing::Message() << path.name << ", " << c.what);
      const ordinary_text t = make_text(4000, c, 29);
      // The block as the reader holds it: spaces that a scan may read
      // before the text, the text, a NUL, the padding.
      std::string block = std::string(reader_lead, ' ') + t.text;
      block.append(1 + reader_padding, '\0');
      std::vector<std::int32_t> values(t.values.size() + 64);
      const char* const start = block.data() + reader_lead;
      const char* p = start;
      std::uint64_t turns_before[counted_tiers];
      for (int k = 0; k < counted_tiers; ++k) turns_before[k] = tier_turns(k);
      const std::uint64_t windows_before = fallback_windows();
      const std::size_t n = path.run(p, start + t.text.size(), values.data(), t.values.size());
      EXPECT_EQ(n, t.values.size()) << "stopped at byte " << p - start << " of " << t.text.size();
      EXPECT_EQ(fallback_windows() - windows_before, 0U);
      // Whatever it took must be right, so a short count is the only fault.
      values.resize(n);
      EXPECT_EQ(values, std::vector<std::int32_t>(t.values.begin(), t.values.begin() + n));

      auto r = std::make_unique<int_reader>();
      r->open_bytes({t.text});
      r->use_scanner(path.run);
      const std::uint64_t tokens_before = byte_by_byte_tokens();
      values.clear();
      value_run run;
      read_status s = read_status::ok;
      while ((s = r->read_run(run, run_length)) == read_status::ok)
        values.insert(values.end(), run.data(), run.data() + run.size());
      EXPECT_EQ(s, read_status::end_of_input);
      EXPECT_EQ(values, t.values);
      // The first value alone, which the reader reads as it first fills
      // its block.
      EXPECT_EQ(byte_by_byte_tokens() - tokens_before, 1U);
      for (int k = c.tier + 1; k < counted_tiers; ++k)
        EXPECT_EQ(tier_turns(k) - turns_before[k], 0U) << "tier " << k;
    }
  }
}

// The counts count: a token that no fast way takes, one that runs on past
// a whole window, is read byte by byte, and a vector path leaves it to the
// scalar path from a later tier of its conversion.
TEST(FastPaths, TheCountsSeeATokenLeftToTheSlowerWays) {
  const std::string text = " 1 2 3 " + std::string(200, '0') + "7 4 5 6\n";
  for (const scan_path& path : scan_paths().all()) {
    auto r = std::make_unique<int_reader>();
    r->open_bytes({text});
    r->use_scanner(path.run);
    const std::uint64_t windows_before = fallback_windows();
    const std::uint64_t tokens_before = byte_by_byte_tokens();
    const std::uint64_t second_tier_before = tier_turns(1);
    value_run run;
    std::vector<std::int32_t> values;
    while (r->read_run(run, run_length) == read_status::ok)
      values.insert(values.end(), run.data(), run.data() + run.size());
    EXPECT_EQ(values, (std::vector<std::int32_t>{1, 2, 3, 7, 4, 5, 6})) << path.name;
    // That one and the first, which the reader reads as it fills its block.
    EXPECT_EQ(byte_by_byte_tokens() - tokens_before, 2U) << path.name;
    // A vector path meets it twice: at the end of the run before it, and at
    // the start of the next run, which then reads it through read_int.
    const bool vector_path = std::string_view(path.name) != "portable";
    EXPECT_EQ(fallback_windows() - windows_before, vector_path ? 2U : 0U) << path.name;
    EXPECT_EQ(tier_turns(1) - second_tier_before, vector_path ? 2U : 0U) << path.name;
  }
}

}  // namespace
}  // namespace int_stream
