// SPDX-License-Identifier: MIT
#include "int_stream/int_reader.h"
#include "int_stream/int_writer.h"
#include "int_stream/scan_paths.h"
#include "test_support/input_rules.h"
#include "test_support/write_answer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>
#include <memory>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace int_stream {
namespace {

// Reads `input` to its first failure, `read_size` bytes per refill; returns the
// values read, then the failure and its token as "!status token" (for a
// read error, its message in place of the token), and "!stopped at N" when
// a bad token's reading stopped elsewhere than the rules say.
// With `batch` > 0, reads runs of up to `batch` integers with read_run,
// scanning with `scan` (the reader's own choice if null); a full run must
// end just after its last value, as the rules place it. Otherwise reads one
// value at a time with read_int. With `failure` not 0, every read after the
// first `good` bytes fails with that errno.
std::vector<std::string> read_all(std::string_view input, std::size_t read_size,
                                  std::size_t batch = 0, token_scanner scan = nullptr,
                                  std::size_t good = 0, int failure = 0) {
  auto r = std::make_unique<int_reader>();
  r->open_bytes({.bytes = input, .read_size = read_size, .good = good, .failure = failure});
  if (scan != nullptr) r->use_scanner(scan);
  test_support::input_model rules{input};
  std::vector<std::string> seen;
  value_run run;
  for (;;) {
    read_status s = read_status::ok;
    if (batch > 0) {
      s = r->read_run(run, batch);
      for (std::size_t i = 0; s == read_status::ok && i < run.size(); ++i) {
        seen.push_back(std::to_string(run.data()[i]));
        std::int32_t v = 0;
        std::string shown;
        rules.next(v, shown);
      }
      const std::uint64_t at = r->bytes_consumed();
      if (s == read_status::ok && run.size() == batch && at != rules.pos)
        seen.push_back("!stopped at " + std::to_string(at));
    } else {
      std::int32_t v = 0;
      s = r->read_int(v);
      if (s == read_status::ok) {
        seen.push_back(std::to_string(v));
        std::string shown;
        rules.next(v, shown);
      }
    }
    if (s == read_status::ok) continue;
    const char* names[] = {"ok", "end", "bad", "range", "read", "write"};
    std::string last = std::string("!") + names[static_cast<int>(s)];
    if (!r->bad_token().empty()) last += " " + r->bad_token();
    if (s == read_status::read_error) last.append(" ").append(r->read_failure_message(s, "value"));
    seen.push_back(last);
    if (s == read_status::not_integer || s == read_status::out_of_range) {
      // Reading the bad token stops where the rules say, however long it is.
      std::int32_t v = 0;
      std::string shown;
      rules.next(v, shown);
      if (r->bytes_consumed() != rules.pos)
        seen.push_back("!stopped at " + std::to_string(r->bytes_consumed()));
    }
    return seen;
  }
}

struct reader_case {
  std::string input;
  std::vector<std::string> expected;
};

TEST(IntReader, ReadsLikeFormattedExtractionAcrossEveryBlockBoundary) {
  const std::string nines(100, '9');
  const reader_case cases[] = {
      {"1 -2 +3", {"1", "-2", "3", "!end"}},
      {"", {"!end"}},
      {" \t\n\v\f\r", {"!end"}},
      {" \t\n\v\f\r42\r\n", {"42", "!end"}},
      {"2147483647 -2147483648", {"2147483647", "-2147483648", "!end"}},
      {"00000000000000000000000000000000000007 -000000000002147483648",
       {"7", "-2147483648", "!end"}},
      {"-0 +0 000", {"0", "0", "0", "!end"}},
      {"999999999 1000000000", {"999999999", "1000000000", "!end"}},
      {"2147483648", {"!range 2147483648"}},
      {"-2147483649", {"!range -2147483649"}},
      {"+4294967296", {"!range +4294967296"}},
      // Shown as typed: leading zeros and a plus sign stay.
      {"0002147483648", {"!range 0002147483648"}},
      {"+0002147483648", {"!range +0002147483648"}},
      // A long one as its first and last 16 bytes, whatever lies between.
      {std::string("-").append(40, '0').append("2147483649"),
       {std::string("!range -").append(15, '0').append("...").append(6, '0').append("2147483649")}},
      {std::string(25, '0').append("99999999999"),
       {std::string("!range ").append(16, '0').append("...00000").append(11, '9')}},
      {std::string(1000000, '0').append("2147483648"),
       {std::string("!range ").append(16, '0').append("...0000002147483648")}},
      {std::string(32, '0').append("2147483648"),
       {std::string("!range ").append(16, '0').append("...0000002147483648")}},
      {std::string(22, '0').append("2147483648"),
       {"!range " + std::string(22, '0') + "2147483648"}},
      {nines, {std::string("!range ").append(16, '9').append("...").append(16, '9')}},
      // Read at most 4096 bytes past the digit that passes the limit.
      {std::string(10000, '9').append(" 5"),
       {std::string("!range ").append(16, '9').append("...").append(16, '9').append("...")}},
      // The first byte that is not a digit stays for the next read.
      {"12abc 5", {"12", "!bad abc"}},
      {"1e5", {"1", "!bad e5"}},
      {"0x10", {"0", "!bad x10"}},
      // A sign glued to the digits before it starts the next token.
      {"7-3", {"7", "-3", "!end"}},
      {"5+5+5 12-3-0 -1-2", {"5", "5", "5", "12", "-3", "0", "-1", "-2", "!end"}},
      {"1+" + std::string(30, '0') + "2-" + std::string(25, '0') + "3", {"1", "2", "-3", "!end"}},
      {"4-2147483648+2147483647", {"4", "-2147483648", "2147483647", "!end"}},
      {"4-2147483649", {"4", "!range -2147483649"}},
      {"9+-5", {"9", "!bad +-5"}},
      {"9- 5", {"9", "!bad -"}},
      {"9+x", {"9", "!bad +x"}},
      // Leading zeros past sixteen characters, and digits other than 0 that
      // far back.
      {std::string(23, '0').append("2147483647 -").append(30, '0').append("2147483648"),
       {"2147483647", "-2147483648", "!end"}},
      {std::string(5, '0').append("1").append(16, '0'), {"!range 0000010000000000000000"}},
      {std::string("-").append(20, '0').append("10000000000000000"),
       {std::string("!range -").append(15, '0').append("...").append(16, '0')}},
      {"- 5", {"!bad -"}},
      {"+-5", {"!bad +-5"}},
      {"-", {"!bad -"}},
      {"3 +", {"3", "!bad +"}},
      {std::string("1\0 2", 4), {"1", std::string("!bad \0", 6)}},
      {"5\x80", {"5", "!bad \x80"}},
      {std::string("x").append(40, 'y').append("z"),
       {std::string("!bad x").append(15, 'y').append("...").append(15, 'y').append("z")}},
      {std::string("-x").append(30, 'y'), {std::string("!bad -x").append(30, 'y')}},
      {std::string("+").append(4095, 'y').append("z 5"),
       {std::string("!bad +").append(15, 'y').append("...").append(15, 'y').append("z")}},
      {std::string("+").append(4096, 'y').append("z 5"),
       {std::string("!bad +").append(15, 'y').append("...").append(16, 'y').append("...")}},
  };
  for (const reader_case& c : cases) {
    // A byte source's read size past the block's capacity is held to it.
    for (std::size_t read_size : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                  reader_capacity, 8 * reader_capacity}) {
      SCOPED_TRACE(testing::Message() << "input \"" << c.input.substr(0, 60) << "\" ("
                                      << c.input.size() << " bytes), read_size " << read_size);
      EXPECT_EQ(read_all(c.input, read_size), c.expected);
      for (const scan_path& path : scan_paths().all()) {
        SCOPED_TRACE(path.name);
        EXPECT_EQ(read_all(c.input, read_size, 3, path.run), c.expected);
        EXPECT_EQ(read_all(c.input, read_size, 64, path.run), c.expected);
      }
    }
  }
}

// What reading `input` to its first failure must give, in read_all's form,
// by the rules themselves.
std::vector<std::string> model(std::string_view input) {
  test_support::input_model rules{input};
  std::vector<std::string> seen;
  for (;;) {
    std::int32_t v = 0;
    std::string shown;
    const read_status s = rules.next(v, shown);
    if (s == read_status::ok) {
      seen.push_back(std::to_string(v));
      continue;
    }
    const char* names[] = {"ok", "end", "bad", "range", "read", "write"};
    std::string last = std::string("!").append(names[static_cast<int>(s)]);
    if (!shown.empty()) last.append(" ").append(shown);
    seen.push_back(last);
    return seen;
  }
}

TEST(IntReader, AgreesWithTheRulesOnRandomText) {
  std::mt19937 random(7);
  const std::string alphabet = "0123456789000999  \n\t-+x\r/:\x08\x0e\x1f!";
  for (int round = 0; round < 20000; ++round) {
    std::string input;
    const std::size_t size = random() % 300;
    for (std::size_t k = 0; k < size; ++k) input += alphabet[random() % alphabet.size()];
    const std::size_t read_size = random() % 4 == 0 ? reader_capacity : 1 + random() % 90;
    const std::size_t batch = random() % 2 == 0 ? 0 : 1 + random() % run_length;
    for (const scan_path& path : scan_paths().all())
      ASSERT_EQ(read_all(input, read_size, batch, path.run), model(input))
          << path.name << " on \"" << input << '"';
  }
}

// Text made of whole tokens, mostly plain ones of one to `widest` digits,
// so that the vector paths take long runs of them across their 64-byte
// windows, with now and then one they must leave to the scalar path.
std::string token_text(std::mt19937& random, std::size_t tokens, std::uint32_t widest) {
  const std::string blanks[] = {" ", "\n", "\t", "\r\n", "  ", "\v", "\f", std::string(70, ' ')};
  const char* odd[] = {"+7",
                       "007",
                       "-0",
                       "2147483647",
                       "-2147483648",
                       "2147483648",
                       "-2147483649",
                       "9999999999",
                       "99999999",
                       "123456789",
                       "-1000000000",
                       "00000000000000000000000000000000000000000000000000000000000000000001",
                       "12x",
                       "--1",
                       "5-5",
                       "-",
                       "x",
                       "12345678901234",
                       "-00000000000000000007",
                       "5+5-5",
                       "-0000000000000000000000000000000000012",
                       "+0000000000000000000002147483647",
                       "0000000000000000000000000000000000000002147483648",
                       "00000001000000000000000007",
                       "12-00000000000000000000000000034"};
  std::string text;
  for (std::size_t i = 0; i < tokens; ++i) {
    if (random() % 16 == 0) {
      text += odd[random() % (sizeof odd / sizeof odd[0])];
    } else {
      const std::uint32_t digits = 1 + random() % widest;
      std::uint64_t v = random() % 10;
      for (std::uint32_t k = 1; k < digits; ++k) v = v * 10 + random() % 10;
      if (random() % 3 == 0) text += '-';
      text += std::to_string(v % 2147483648U);
    }
    text += blanks[random() % (sizeof blanks / sizeof blanks[0])];
  }
  return text;
}

TEST(IntReader, EveryScanPathReadsAsTheRulesSay) {
  std::mt19937 random(64);
  // The widths where a vector path changes how it converts a window: four
  // characters (a sign among them), eight, and wider.
  for (int round = 0; round < 4500; ++round) {
    const std::uint32_t widths[] = {4, 8, 10};
    const std::string input = token_text(random, 1 + random() % 120, widths[round % 3]);
    const std::size_t read_size = random() % 3 == 0 ? reader_capacity : 1 + random() % 200;
    const std::size_t batch = 1 + random() % run_length;
    const std::vector<std::string> expected = model(input);
    for (const scan_path& path : scan_paths().all())
      ASSERT_EQ(read_all(input, read_size, batch, path.run), expected)
          << path.name << ", read size " << read_size << ", batch " << batch << " on \"" << input
          << '"';
  }
}

TEST(IntReader, EveryScanPathReadsTokensOfEveryWidthWhereverAWindowEnds) {
  // One token of 1 to 44 digits, bare, after a sign or after a sign glued
  // to a digit, among short ones and at every place before, across and
  // after the end of a scan's first 64-byte window: the vector paths convert
  // up to 16 digits and a sign in their lanes, longer tokens from their
  // last sixteen digits where all before them are zeros, and leave the
  // others to the scalar path, and a token that starts in one window
  // ends in the next. Its digits: mixed, leading zeros before a small
  // value, a digit other than 0 seventeen from the end, or the 32-bit
  // limits and one past them after leading zeros. And tokens that a window
  // refuses, or ends at a sign, where the next window has none.
  const std::string filler = "7 12 345 6 89 1 2 3 45 6 78 9 0 12 3 4 56 7 8 90 1 2 34 5 6 78 ";
  std::vector<std::string> tokens = {"-", "+", "--5", "+-5", "5-3", "5+3", "12x"};
  for (std::size_t width = 1; width <= 44; ++width) {
    std::string mixed;
    for (std::size_t k = 0; k < width; ++k) mixed += static_cast<char>('1' + (k * 7 + 3) % 9);
    std::string zeros(width, '0');
    zeros.back() = '7';
    std::string far(width, '0');
    far[0] = '1';
    for (const char* sign : {"", "-", "+", "3-", "3+"}) {
      if (width <= 20) tokens.push_back(sign + mixed);
      tokens.push_back(sign + zeros);
      if (width >= 17 && width <= 24) tokens.push_back(sign + far);
      if (width >= 10) {
        for (const char* limit : {"2147483647", "2147483648", "2147483649"})
          tokens.push_back(sign + std::string(width - 10, '0') + limit);
      }
    }
  }
  const std::string fillers = filler + filler;
  for (const std::string& token : tokens) {
    for (std::size_t at = 0; at <= 80; ++at) {
      // Short tokens up to `at`, ended by a space, then the token and short
      // tokens past the window after it.
      std::string input = fillers.substr(0, at);
      if (!input.empty()) input.back() = ' ';
      input.append(token).append(at % 2 == 0 ? " " : "\n").append(filler).append(filler);
      const std::vector<std::string> expected = model(input);
      for (const scan_path& path : scan_paths().all()) {
        for (std::size_t batch : {std::size_t{7}, run_length}) {
          ASSERT_EQ(read_all(input, reader_capacity, batch, path.run), expected)
              << path.name << ", batch " << batch << " on \"" << input << '"';
        }
      }
    }
  }
}

TEST(IntReader, EveryScanPathStopsAtTheEndWhateverLiesPastIt) {
  // Past the NUL at the end, the padding holds what an earlier read left:
  // here digits and spaces that would extend the last token or add more.
  for (const scan_path& path : scan_paths().all()) {
    for (std::size_t at = 0; at < 64; ++at) {
      // As in the reader's block: spaces before it, which a scanner may
      // read.
      alignas(64) char room[reader_lead + 128 + reader_padding];
      std::memset(room, ' ', reader_lead);
      char* const block = room + reader_lead;
      std::memset(block, '7', 128 + reader_padding);
      for (std::size_t k = 1; k < 128 + reader_padding; k += 3) block[k] = ' ';
      std::string text(at, ' ');
      for (std::size_t k = 0; k + 1 < at; k += 3) text.replace(k, 2, "12");
      std::memcpy(block, text.data(), at);
      block[at] = '\0';
      std::vector<std::string> expected;
      for (std::size_t k = 0; k + 2 < at; k += 3) expected.push_back("12");  // ended by a space
      const char* p = block;
      std::int32_t values[64];
      const std::size_t got = path.run(p, block + at, values, 64);
      std::vector<std::string> seen;
      for (std::size_t i = 0; i < got; ++i) seen.push_back(std::to_string(values[i]));
      // Every scanner takes all of them, on either byte order, and never a
      // wrong one or one past the end.
      EXPECT_EQ(seen, expected) << path.name << ", end at " << at;
      EXPECT_LE(p, block + at) << path.name << ", end at " << at;
    }
  }
}

TEST(IntReader, ReadsAcrossFullBlocks) {
  // Tokens that straddle the boundaries between full blocks.
  std::string input;
  std::vector<std::string> expected;
  for (std::int32_t i = 0; input.size() < 3 * reader_capacity; ++i) {
    std::int32_t v = (i % 2 == 0 ? 1 : -1) * (i * 7919 % 2000000000);
    input += std::to_string(v) + (i % 3 == 0 ? "\n" : " ");
    expected.push_back(std::to_string(v));
  }
  expected.push_back("!end");
  EXPECT_EQ(read_all(input, reader_capacity), expected);
  EXPECT_EQ(read_all(input, 4093), expected);
  EXPECT_EQ(read_all(input, reader_capacity, 64), expected);
  EXPECT_EQ(read_all(input, 4093, 37), expected);
}

// "in:LINE:COLUMN: " for the byte at `offset` of `input`, counted by hand.
std::string where(std::string_view input, std::size_t offset) {
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    ++column;
    if (input[i] == '\n') {
      ++line;
      column = 1;
    }
  }
  return "in:" + std::to_string(line) + ":" + std::to_string(column) + ": ";
}

// read_values over `input`, named "in", `count` values in groups of
// `group`, refusing the group that starts with value `refused` (none if
// negative). Returns the values that the steps took, in order, then "!"
// and the failure, and then "@" and where the reader stands. Every step
// must get whole groups, numbered on from the last.
template <std::size_t group>
std::vector<std::string> read_groups(std::string_view input, std::size_t read_size,
                                     std::int64_t count, std::int64_t refused) {
  auto r = std::make_unique<int_reader>();
  r->open_bytes({input, read_size}, nullptr, "in");
  std::vector<std::string> seen;
  const std::string failure = r->read_values<group>(
      count, [](std::int64_t k) { return "value " + std::to_string(k); },
      [&](std::int64_t first, std::span<const std::int32_t> values, std::string& refusal) {
        EXPECT_EQ(values.size() % group, 0U);
        EXPECT_EQ(first, static_cast<std::int64_t>(seen.size()));
        for (std::size_t i = 0; i < values.size(); i += group) {
          if (first + static_cast<std::int64_t>(i) == refused) {
            refusal = "refused at " + std::to_string(values[i]);
            return i;
          }
          for (std::size_t j = i; j < i + group; ++j) seen.push_back(std::to_string(values[j]));
        }
        return values.size();
      });
  // Appended piece by piece: "@" + std::to_string(...) sets off a false
  // -Wrestrict in GCC 12.
  seen.push_back(std::string("!").append(failure));
  seen.push_back(std::string("@").append(std::to_string(r->bytes_consumed())));
  return seen;
}

TEST(IntReader, ReadValuesHandsOverWholeGroupsAndStopsJustAfterARefusedOne) {
  // More than two runs' worth of values, some of them tokens that read_int
  // takes, as blocks of every small size split them and their groups
  // across runs.
  constexpr auto run = static_cast<std::int64_t>(run_length);
  constexpr std::int64_t values = 2 * run + 22;
  std::string input;
  std::vector<std::size_t> begins;  // where each value's token begins
  std::vector<std::size_t> after;   // and where it ends
  for (std::int32_t v = 0; v < values; ++v) {
    begins.push_back(input.size());
    if (v % 7 == 3) input += '+';
    input += std::to_string(v);
    after.push_back(input.size());
    input += v % 4 == 0 ? "\n " : " ";
  }
  auto expect_groups = [&](auto read, std::int64_t group) {
    for (std::size_t read_size : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5},
                                  std::size_t{8}, std::size_t{200}, reader_capacity}) {
      // Refused in the first run, at the ends of runs and in the last. The
      // first run is one value, read through read_int, which fills the
      // block; where the block holds everything, the next runs end at run
      // and 2 * run.
      for (std::int64_t at : {std::int64_t{-1}, std::int64_t{0}, group, 4 * group, run - 1, run,
                              run + 1, 2 * run, 2 * run + 1, values - group}) {
        const std::int64_t refused = at < 0 ? at : at / group * group;
        SCOPED_TRACE(testing::Message() << "groups of " << group << ", read size " << read_size
                                        << ", refused " << refused);
        std::vector<std::string> expected;
        const std::int64_t taken = refused < 0 ? values : refused;
        for (std::int64_t v = 0; v < taken; ++v) expected.push_back(std::to_string(v));
        // A refusal says where its group's first value begins, a group
        // split between runs too.
        std::string refusal = "!";
        if (refused >= 0) {
          refusal.append(where(input, begins[static_cast<std::size_t>(refused)]))
              .append("refused at ")
              .append(std::to_string(refused));
        }
        expected.push_back(refusal);
        const std::int64_t last = refused < 0 ? values - 1 : refused + group - 1;
        expected.push_back(
            std::string("@").append(std::to_string(after[static_cast<std::size_t>(last)])));
        EXPECT_EQ(read(input, read_size, values, refused), expected);
      }
      // The input ends within a group: the failure names the value.
      const std::vector<std::string> ended = read(input, read_size, values + group, -1);
      ASSERT_EQ(ended.size(), static_cast<std::size_t>(values) + 2);
      std::string end = "!";
      end.append(where(input, input.size()))
          .append("value ")
          .append(std::to_string(values))
          .append(": expected an integer, found the end of the input");
      EXPECT_EQ(ended[static_cast<std::size_t>(values)], end);
    }
  };
  expect_groups(read_groups<1>, 1);
  expect_groups(read_groups<2>, 2);
  expect_groups(read_groups<3>, 3);
}

// A pipe pair, closed when done with.
struct test_pipe {
  int fds[2] = {-1, -1};
  test_pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~test_pipe() {
    ::close(fds[0]);
    ::close(fds[1]);
  }
  test_pipe(const test_pipe&) = delete;
  test_pipe& operator=(const test_pipe&) = delete;
  void put(std::string_view text) const {
    EXPECT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  bool has_data() const {
    pollfd p{fds[0], POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
  }
};

// A reader and a writer over two pipes, as a program sees a person at a
// terminal: values typed into `input`, answers read back from `output`.
struct typed_session {
  test_pipe input;
  test_pipe output;
  std::unique_ptr<int_reader> r = std::make_unique<int_reader>();
  std::unique_ptr<int_writer> w = std::make_unique<int_writer>();

  typed_session() {
    w->open_fd(output.fds[1]);
    r->open_fd(input.fds[0], w.get());
  }

  // Whether the output brings `expected` next, waiting at most five
  // seconds for each piece of it: answers that never come fail the test,
  // and do not hang it.
  bool sees(std::string_view expected) const {
    std::string got;
    while (got.size() < expected.size()) {
      pollfd p{output.fds[0], POLLIN, 0};
      if (::poll(&p, 1, 5000) <= 0) return false;
      char part[16];
      const ssize_t n =
          ::read(output.fds[0], part, std::min(sizeof part, expected.size() - got.size()));
      if (n <= 0) return false;
      got.append(part, static_cast<std::size_t>(n));
    }
    return got == expected;
  }

  // Ends the input, as the person's end-of-file would.
  void end_input() {
    ::close(input.fds[1]);
    input.fds[1] = -1;
  }
};

TEST(IntReader, FlushesPendingOutputOnlyBeforeAReadThatMayBlock) {
  typed_session session;
  const test_pipe& input = session.input;
  const test_pipe& output = session.output;
  int_reader* const r = session.r.get();
  int_writer* const w = session.w.get();
  std::int32_t v = 0;
  input.put("1 ");
  ASSERT_EQ(r->read_int(v), read_status::ok);
  test_support::write_answer(*w, v);
  // The next value is already waiting: it is read without a flush.
  input.put("2 ");
  ASSERT_EQ(r->read_int(v), read_status::ok);
  EXPECT_EQ(v, 2);
  EXPECT_FALSE(output.has_data());
  test_support::write_answer(*w, v);
  // Nothing waits now: the answers go out before the read blocks, and only
  // once they have been seen does the next value come.
  std::thread person([&] {
    if (session.sees("1 2 ")) input.put("3 ");
    session.end_input();  // ends the read if the answers were wrong
  });
  EXPECT_EQ(r->read_int(v), read_status::ok);
  EXPECT_EQ(v, 3);
  person.join();
}

// A person typing values into read_values sees each run's step before the
// reader waits for more: a run holds only what the block holds, and is
// never held back across a read that may block. (Were it held, the answers
// to "1 2 3" would never come, the person would give up after five
// seconds, and the input would end too early.)
TEST(IntReader, ReadValuesStepsEachRunBeforeAReadThatMayBlock) {
  typed_session session;
  int_reader* const r = session.r.get();
  int_writer* const w = session.w.get();
  std::thread person([&] {
    for (const std::string_view typed : {"1 2 3 ", "4 5 ", "6 "}) {
      session.input.put(typed);
      if (!session.sees(typed)) break;
    }
    session.end_input();
  });
  std::vector<std::int32_t> stepped;
  const std::string failure = r->read_values(
      6, [](std::int64_t k) { return "value " + std::to_string(k); },
      [&](std::int64_t, std::span<const std::int32_t> values, std::string&) {
        for (const std::int32_t v : values) {
          test_support::write_answer(*w, v);
          stepped.push_back(v);
        }
        return values.size();
      });
  EXPECT_EQ(failure, "");
  EXPECT_EQ(stepped, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(w->flush());
  person.join();
}

TEST(IntReader, ReportsReadAndWriteFailures) {
  auto r = std::make_unique<int_reader>();
  std::int32_t v = 0;
  const int dir = ::open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(dir, 0);
  r->open_fd(dir, nullptr);
  read_status s = r->read_int(v);
  EXPECT_EQ(s, read_status::read_error);
  EXPECT_EQ(r->read_failure_message(s, "query 1"), "read error: Is a directory");
  ::close(dir);

  auto w = std::make_unique<int_writer>();
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  w->open_fd(full);
  r->open_bytes({"1 2", 1}, w.get());
  test_support::write_answer(*w, 7);
  EXPECT_FALSE(w->flush());
  // Once output has failed, reading stops at the next refill.
  s = r->read_int(v);
  EXPECT_EQ(s, read_status::write_error);
  EXPECT_EQ(r->read_failure_message(s, "query 1"), "write error: No space left on device");
  ::close(full);
}

TEST(IntReader, StopsAtAFailedReadWhereverItFallsAndSaysWhatReadSaid) {
  // Tokens that the scans take and tokens that read_int takes (a sign, nine
  // digits), with the source failing after each byte in turn: in the middle
  // of a token, just after one, between tokens.
  const std::string input = "12 -345\t+6789 123456789\n0  7";
  for (const int error : {EIO, ENOSPC}) {
    const std::string said = std::string("!read read error: ") + std::strerror(error);
    for (std::size_t good = 0; good <= input.size(); ++good) {
      // What came before the failure, read by the rules, except that a
      // token counts only once the byte after it has come: one that the
      // failure cut short might have gone on.
      const std::string_view came = std::string_view(input).substr(0, good);
      test_support::input_model rules{came};
      std::vector<std::string> expected;
      std::int32_t v = 0;
      std::string shown;
      while (rules.next(v, shown) == read_status::ok && rules.pos < came.size())
        expected.push_back(std::to_string(v));
      expected.push_back(said);
      for (std::size_t read_size : {std::size_t{1}, std::size_t{4}, reader_capacity}) {
        SCOPED_TRACE(testing::Message() << "fails after " << good << ", read size " << read_size);
        EXPECT_EQ(read_all(input, read_size, 0, nullptr, good, error), expected);
        for (const scan_path& path : scan_paths().all()) {
          SCOPED_TRACE(path.name);
          EXPECT_EQ(read_all(input, read_size, 3, path.run, good, error), expected);
          EXPECT_EQ(read_all(input, read_size, 64, path.run, good, error), expected);
        }
      }
    }
  }
}

TEST(IntReader, DescribesBadValuesInOneLine) {
  struct message_case {
    std::string input;
    std::string expected;
  };
  const message_case cases[] = {
      {"  ", "weight of node 4: expected an integer, found the end of the input"},
      {"ab\"c\\d", "weight of node 4: expected an integer, found \"ab\\\"c\\\\d\""},
      {"\n\x01\xff", "weight of node 4: expected an integer, found \"\\x01\\xff\""},
      {"-99999999999",
       "weight of node 4: \"-99999999999\" lies outside the 32-bit range "
       "-2147483648 to 2147483647"},
  };
  for (const message_case& c : cases) {
    auto r = std::make_unique<int_reader>();
    r->open_bytes({c.input});
    std::int32_t v = 0;
    read_status s = r->read_int(v);
    EXPECT_EQ(r->read_failure_message(s, "weight of node 4"), c.expected);
  }
}

// A named reader's messages say where the token begins, as the byte after
// the last line feed before it, whatever reads brought the bytes in; read
// and write errors, which are no value's, say nothing of where.
TEST(IntReader, SaysWhereTheBadTokenBegins) {
  struct located_case {
    std::string input;
    std::string place;
  };
  const located_case cases[] = {
      {"1 x", "1:3"},
      {"1\n22\r\n  -x", "3:3"},
      {"\n\n\n", "4:1"},
      {"1 2\n  99999999999", "2:3"},
      {"1\n" + std::string(300000, '0') + "99999999999", "2:1"},
      {std::string(5000, '\n') + "\t+", "5001:2"},
  };
  for (const located_case& c : cases) {
    for (std::size_t read_size : {std::size_t{1}, std::size_t{7}, reader_capacity}) {
      SCOPED_TRACE(c.place + ", read size " + std::to_string(read_size));
      auto r = std::make_unique<int_reader>();
      r->open_bytes({c.input, read_size}, nullptr, "in");
      std::int32_t v = 0;
      read_status s = read_status::ok;
      while ((s = r->read_int(v)) == read_status::ok) {
      }
      EXPECT_EQ(r->read_failure_message(s, "v").rfind("in:" + c.place + ": v: ", 0), 0U)
          << r->read_failure_message(s, "v");
    }
  }
  auto r = std::make_unique<int_reader>();
  r->open_bytes({.bytes = "1 2 3", .good = 2, .failure = EIO}, nullptr, "in");
  std::int32_t v = 0;
  EXPECT_EQ(r->read_int(v), read_status::ok);
  const read_status s = r->read_int(v);
  EXPECT_EQ(r->read_failure_message(s, "v"), std::string("read error: ") + std::strerror(EIO));
}

}  // namespace
}  // namespace int_stream
