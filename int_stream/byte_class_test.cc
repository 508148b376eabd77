// SPDX-License-Identifier: MIT
// Every byte value, wherever it falls in a run of short tokens, read as the
// input rules say on every way of reading: a scanner that takes one byte
// for a digit, a space or a sign when it is none reads some text wrongly.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "int_stream/byte_classes.h"
#include "int_stream/int_reader.h"
#include "int_stream/scan_paths.h"
#include "test_support/input_rules.h"

namespace int_stream {
namespace {

// How reading a text to its first failure ends: the values read, the status
// that stopped it, and the token a message would quote.
struct reading {
  std::vector<std::int32_t> values;
  read_status stop = read_status::ok;
  std::string token;
  bool operator==(const reading&) const = default;
};

std::string describe(const reading& r) {
  std::string text;
  for (std::int32_t v : r.values) text += std::to_string(v) + " ";
  const char* names[] = {"ok", "end", "bad", "range", "read", "write"};
  return text + "!" + names[static_cast<int>(r.stop)] + " " + testing::PrintToString(r.token);
}

// What reading `text` must give, by the rules, into `got`.
void read_by_rules(std::string_view text, reading& got) {
  test_support::input_model rules{text};
  got.values.clear();
  got.token.clear();
  std::int32_t v = 0;
  while ((got.stop = rules.next(v, got.token)) == read_status::ok) got.values.push_back(v);
}

// Reads `text` with `r` to its first failure, into `got`: in runs as long
// as they come, scanned by `scan`, or one value at a time with read_int
// where `scan` is null.
void read_with(int_reader& r, std::string_view text, token_scanner scan, reading& got) {
  r.open_bytes({text});
  got.values.clear();
  if (scan == nullptr) {
    std::int32_t v = 0;
    while ((got.stop = r.read_int(v)) == read_status::ok) got.values.push_back(v);
  } else {
    r.use_scanner(scan);
    value_run run;
    while ((got.stop = r.read_run(run, run_length)) == read_status::ok)
      got.values.insert(got.values.end(), run.data(), run.data() + run.size());
  }
  got.token = r.bad_token();
}

TEST(ByteClasses, EveryByteReadsAsTheRulesSayAnywhereInTwoWindows) {
  // Short tokens over more than two 64-byte windows, so that a byte laid
  // over them from each position also meets the vector paths where one
  // window ends and the next starts, wherever that is. They start after a
  // blank, as a run does after the value that ended the last one, and the
  // signs come late, so that the portable scan takes them two to a load
  // for as long as it can.
  const std::string tokens =
      " 7 12 345 6 89 1 2345 0 67 8 901 2 34 5 678 9 10 23 4 56 7890 1 -23 45 6 -789 0 12 3 456 "
      "-7 89 12 3 -4 56 7 -891 2 34 -5 67 8 ";
  // The byte (at '@') in the tokens, as a token's terminator, alone between
  // spaces, glued before a token, after a sign, before and after a sign
  // glued to the digits before it, and among the leading zeros of a token
  // longer than sixteen characters and as its terminator.
  const std::string_view placements[] = {"@",
                                         " 7@ ",
                                         " @ ",
                                         " @7 ",
                                         " -@7 ",
                                         " 7@-7 ",
                                         " 7-@7 ",
                                         " -000@00000000000000007 ",
                                         " 00000000000000000007@ "};
  struct way {
    const char* name;
    token_scanner scan;
    std::string first_wrong;
    reading got;
  };
  std::vector<way> ways = {{"read_int", nullptr, {}, {}}};
  for (const scan_path& path : scan_paths().all()) ways.push_back({path.name, path.run, {}, {}});
  auto r = std::make_unique<int_reader>();
  std::string text;
  reading expected;
  for (int byte = 0; byte < 256; ++byte) {
    for (std::string_view placement : placements) {
      for (std::size_t at = 0; at < tokens.size(); ++at) {
        text = tokens;
        text.replace(at, placement.size(), placement);
        text[at + placement.find('@')] = static_cast<char>(byte);
        read_by_rules(text, expected);
        for (way& w : ways) {
          if (!w.first_wrong.empty()) continue;  // one case is enough to show the fault
          read_with(*r, text, w.scan, w.got);
          if (w.got != expected)
            w.first_wrong = "byte " + std::to_string(byte) + " at " + std::to_string(at) + " in " +
                            testing::PrintToString(text) + ": read " + describe(w.got) +
                            ", the rules say " + describe(expected);
        }
      }
    }
  }
  for (const way& w : ways) EXPECT_TRUE(w.first_wrong.empty()) << w.name << ": " << w.first_wrong;
}

// Every path and the model above take their classes from byte_classes.h,
// so a fault there would read the same on all of them: the classes are
// held here against the rules' own lists.
TEST(ByteClasses, TheDefinitionHoldsExactlyTheRulesBytes) {
  const std::string_view whitespace(" \t\n\v\f\r");
  const std::string_view digits("0123456789");
  const std::string_view signs("+-");
  for (int c = 0; c < 256; ++c) {
    const auto b = static_cast<unsigned char>(c);
    const char ch = static_cast<char>(b);
    EXPECT_EQ(is_whitespace_byte(b), whitespace.find(ch) != std::string_view::npos) << c;
    EXPECT_EQ(is_digit_byte(b), digits.find(ch) != std::string_view::npos) << c;
    EXPECT_EQ(is_sign_byte(b), signs.find(ch) != std::string_view::npos) << c;
  }
  EXPECT_EQ(minus_sign, '-');
}

}  // namespace
}  // namespace int_stream
