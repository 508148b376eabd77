// SPDX-License-Identifier: MIT
// The room a scanner is given: whatever number of values it has stored
// when the room runs out, it stores nothing at or past values[max].
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "int_stream/int_reader.h"
#include "int_stream/scan_paths.h"
#include "test_support/input_rules.h"

// GCC says it builds with AddressSanitizer by __SANITIZE_ADDRESS__, clang
// by __has_feature; only such a build has the sanitizer's header.
#if defined(__SANITIZE_ADDRESS__)
#define SCAN_ROOM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCAN_ROOM_ASAN 1
#endif
#endif
#ifdef SCAN_ROOM_ASAN
#include <sanitizer/asan_interface.h>
#else
// As the sanitizer's header has them without AddressSanitizer: nothing
// is marked, and the canaries alone tell.
#define ASAN_POISON_MEMORY_REGION(at, bytes) ((void)(at), (void)(bytes))
#define ASAN_UNPOISON_MEMORY_REGION(at, bytes) ((void)(at), (void)(bytes))
#endif

namespace int_stream {
namespace {
// `count` tokens that every vector scanner takes whole (and the portable
// one too where they have at most seven digits), after a blank as a run
// starts after the value that ended the last one, and each followed by a
// space: of `fewest` to `most` (at most nine) digits after `zeros` leading
// zeros, the widths in turn, a "-" before every third where `signs`, glued
// to the token before it where `glued`.
std::string plain_tokens(std::size_t count, std::size_t fewest, std::size_t most, bool signs,
                         std::size_t zeros, bool glued) {
  std::string text = " ";
  for (std::size_t i = 0; i < count; ++i) {
    if (signs && i % 3 == 2) {
      if (glued && i > 0) text.pop_back();
      text += '-';
    }
    text.append(zeros, '0');
    const std::size_t width = fewest + i % (most - fewest + 1);
    for (std::size_t k = 0; k < width; ++k) text += static_cast<char>('0' + (i * 7 + k * 3) % 10);
    text += ' ';
  }
  return text;
}

// Room for `max` values between two guards of canaries, which an ASan
// build also poisons, so that a store into them is reported where it
// happens; other builds find it when the guards are checked.
class guarded_room {
 public:
  explicit guarded_room(std::size_t max) : storage_(guard + max + guard, canary) {
    ASAN_POISON_MEMORY_REGION(storage_.data(), guard * sizeof(std::int32_t));
    ASAN_POISON_MEMORY_REGION(values() + max, guard * sizeof(std::int32_t));
  }
  ~guarded_room() { unpoison_all(); }
  guarded_room(const guarded_room&) = delete;
  guarded_room& operator=(const guarded_room&) = delete;

  std::int32_t* values() { return storage_.data() + guard; }

  bool guards_intact() {
    unpoison_all();
    return std::all_of(storage_.begin(), storage_.begin() + guard,
                       [](std::int32_t v) { return v == canary; }) &&
           std::all_of(storage_.end() - guard, storage_.end(),
                       [](std::int32_t v) { return v == canary; });
  }

 private:
  static constexpr std::size_t guard = 16;            // wider than any one store
  static constexpr std::int32_t canary = 0x5A5A5A5A;  // more digits than the tokens have

  void unpoison_all() {
    ASAN_UNPOISON_MEMORY_REGION(storage_.data(), storage_.size() * sizeof(std::int32_t));
  }

  std::vector<std::int32_t> storage_;
};

// The counts of tokens and the rooms tried: every one up to 72, past what
// two windows hold (a window ends at most 32 tokens), where the
// room decides how a scanner stores; and those about run_length, the
// largest room a reader gives.
std::vector<std::size_t> counts_tried() {
  std::vector<std::size_t> counts;
  for (std::size_t n = 1; n <= 72; ++n) counts.push_back(n);
  for (std::size_t n = std::max<std::size_t>(run_length, 81) - 8; n <= run_length + 8; ++n)
    counts.push_back(n);
  return counts;
}

TEST(ScanRoom, EveryPathStoresNothingPastTheRoomWhateverIsLeftOver) {
  // Rooms a reader gives, against texts of as many tokens (counts_tried).
  // A scanner is called as the reader calls it: with the room that is
  // left, again after each token it leaves to scan_simple_int. So a room
  // that the tokens fill leaves every remainder, 1 to 7, after the groups
  // of eight that a scanner may store at once, in lanes of each width.
  const std::vector<std::size_t> counts = counts_tried();
  struct shape {
    std::size_t fewest, most;
    bool signs;
    std::size_t zeros;
    bool glued;
  };
  // Lanes of four, eight and sixteen bytes, the last also for tokens of
  // more than sixteen characters, and signs glued to the digits before.
  const shape shapes[] = {{1, 1, false, 0, false}, {1, 4, true, 0, false}, {5, 7, true, 0, false},
                          {8, 9, true, 0, false},  {1, 2, true, 0, true},  {1, 3, true, 16, false},
                          {5, 9, true, 12, true}};
  for (const auto& [fewest, most, signs, zeros, glued] : shapes) {
    for (const std::size_t tokens : counts) {
      const std::string text = plain_tokens(tokens, fewest, most, signs, zeros, glued);
      // The values by the rules, and where each token ends.
      std::vector<std::int32_t> expected;
      std::vector<std::size_t> ends;
      test_support::input_model rules{text};
      std::int32_t v = 0;
      std::string shown;
      while (rules.next(v, shown) == read_status::ok) {
        expected.push_back(v);
        ends.push_back(rules.pos);
      }
      ASSERT_EQ(expected.size(), tokens);
      // As in the reader's block: spaces before it, which a scanner may
      // read; the NUL at the end, then padding left from an earlier read,
      // tokens that must not be taken.
      std::string block = std::string(reader_lead, ' ') + text + '\0';
      while (block.size() < reader_lead + text.size() + 1 + reader_padding) block += "11 ";
      const char* const start = block.data() + reader_lead;
      const char* end = start + text.size();
      for (const std::size_t max : counts) {
        if (max > run_length) break;
        for (const scan_path& path : scan_paths().all()) {
          SCOPED_TRACE(testing::Message()
                       << path.name << ", room " << max << ", " << tokens << " tokens of " << fewest
                       << " to " << most << " digits after " << zeros << " zeros"
                       << (glued ? ", glued" : ""));
          guarded_room room(max);
          std::int32_t* values = room.values();
          const char* p = start;
          std::size_t count = 0;
          while (count < max) {
            const std::size_t n = path.run(p, end, values + count, max - count);
            ASSERT_LE(n, max - count);
            count += n;
            ASSERT_TRUE(std::equal(values, values + count, expected.begin()));
            // Just after the last value taken, or past whitespace after it
            // where it stopped short of the room.
            const auto at = static_cast<std::size_t>(p - start);
            const std::size_t after = count == 0 ? 0 : ends[count - 1];
            ASSERT_GE(at, after);
            ASSERT_LE(at, text.size());
            ASSERT_TRUE(count < max || at == after);
            ASSERT_TRUE(std::all_of(text.begin() + after, text.begin() + at,
                                    [](char c) { return c == ' '; }));
            if (count == max || !scan_simple_int(p, end, values[count])) break;
            ASSERT_EQ(values[count], expected[count]);
            ++count;
          }
          ASSERT_TRUE(room.guards_intact());
          // The portable scan and scan_simple_int leave tokens of eight
          // digits or more to read_int, on either byte order.
          if (zeros + most <= 7 || std::string_view(path.name) != "portable") {
            ASSERT_EQ(count, std::min(max, tokens));
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace int_stream
