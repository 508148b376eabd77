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

#include "int_stream/int_reader.h"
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

reading by_rules(std::string_view text) {
  test_support::input_model rules{text};
  reading got;
  std::int32_t v = 0;
  while ((got.stop = rules.next(v, got.token)) == read_status::ok) got.values.push_back(v);
  return got;
}

// Reads `text` with `r` to its first failure: in runs as long as they come,
// scanned by `scan`, or one value at a time with read_int where `scan` is
// null.
reading by_reader(int_reader& r, std::string_view text, token_scanner scan) {
  open_bytes_reader(r, text);
  reading got;
  if (scan == nullptr) {
    std::int32_t v = 0;
    while ((got.stop = read_int(r, v)) == read_status::ok) got.values.push_back(v);
  } else {
    r.scan = scan;
    value_run run;
    while ((got.stop = read_run(r, run, run_length)) == read_status::ok)
      got.values.insert(got.values.end(), run.values, run.values + run.size);
  }
  got.token = r.bad_token;
  return got;
}

TEST(ByteClasses, EveryByteReadsAsTheRulesSayAnywhereInTwoWindows) {
  // Short tokens, some after a "-", over more than two 64-byte windows, so
  // that a byte laid over it from each position also meets the vector
  // paths where one window ends and the next starts, wherever that is.
  const std::string tokens =
      "7 12 -345 6 89 -1 2345 0 -67 8 901 -2 34 5 678 -9 10 23 4 -56 7890 1 -23 45 6 -789 0 12 3 "
      "456 -7 89 12 3 -4 56 7 -891 2 34 -5 67 8 ";
  // The byte (at '@') in the tokens, as a token's terminator, alone between
  // spaces, glued before a token, and after a sign.
  const std::string_view placements[] = {"@", " 7@ ", " @ ", " @7 ", " -@7 "};
  struct way {
    const char* name;
    token_scanner scan;
    std::string first_wrong;
  };
  std::vector<way> ways = {{"read_int", nullptr, {}}};
  for (const scan_path& path : scan_paths().all()) ways.push_back({path.name, path.run, {}});
  auto r = std::make_unique<int_reader>();
  for (int byte = 0; byte < 256; ++byte) {
    for (std::string_view placement : placements) {
      for (std::size_t at = 0; at < tokens.size(); ++at) {
        std::string text = tokens;
        text.replace(at, placement.size(), placement);
        text[at + placement.find('@')] = static_cast<char>(byte);
        const reading expected = by_rules(text);
        for (way& w : ways) {
          if (!w.first_wrong.empty()) continue;  // one case is enough to show the fault
          const reading got = by_reader(*r, text, w.scan);
          if (got != expected)
            w.first_wrong = "byte " + std::to_string(byte) + " at " + std::to_string(at) + " in " +
                            testing::PrintToString(text) + ": read " + describe(got) +
                            ", the rules say " + describe(expected);
        }
      }
    }
  }
  for (const way& w : ways) EXPECT_EQ(w.first_wrong, "") << w.name;
}

}  // namespace
}  // namespace int_stream
