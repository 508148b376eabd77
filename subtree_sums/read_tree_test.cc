// SPDX-License-Identifier: MIT
#include "subtree_sums/read_tree.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <vector>

#include "int_stream/int_reader.h"
#include "subtree_sums/node_table.h"
#include "subtree_sums/subtree_tables.h"

namespace subtree_sums {
namespace {

// Runs forests given as text through read_tree and checks the tables it leaves: weights held as
// sums, children grouped under their parents in input order, and the message for each kind of bad
// input. A shared helper reads one input into new tables and then takes one more integer, which
// shows that reading stopped right after the last pair. A pseudo-random test compares every slot
// with a plain list per parent and reuses one set of tables across its rounds.
struct read_result {
  std::unique_ptr<subtree_tables> tables = std::make_unique<subtree_tables>();
  // Initialized from tables, so it must be declared after it. It points into the heap object, so
  // it stays right when the result is moved.
  const node_table* table = &tables->forest;
  std::string failure;
  std::int32_t next = 0;  // the value after the forest, if any
};

read_result read(std::string_view input) {
  read_result result;
  auto in = std::make_unique<int_stream::int_reader>();
  in->open_bytes({input, 3});
  result.failure = read_tree(*in, *result.tables);
  // Runs after a failure too; only tests of accepted input look at the value.
  in->read_int(result.next);
  return result;
}

// Copies the list into a vector, so that a test can compare order and repeats with ==.
std::vector<std::int32_t> kids(const node_table& t, std::int32_t v) {
  auto list = children(t, v);
  return {list.begin(), list.end()};
}

TEST(ReadTree, FillsWeightsAsSumsAndChildListsInInputOrder) {
  read_result r = read("5  3 -1 4 1 5  2 1  3 1  4 2  5 4  99");
  ASSERT_EQ(r.failure, "");
  const node_table& t = *r.table;
  EXPECT_EQ(r.next, 99);
  EXPECT_EQ((std::vector<std::int32_t>(t.sum + 1, t.sum + 6)),
            (std::vector<std::int32_t>{3, -1, 4, 1, 5}));
  // The slots on either side of 1..5 must stay untouched by the weights.
  EXPECT_EQ(t.sum[0], 0);
  EXPECT_EQ(t.sum[6], 0);
  EXPECT_EQ(kids(t, 1), (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(kids(t, 2), (std::vector<std::int32_t>{4}));
  EXPECT_EQ(kids(t, 4), (std::vector<std::int32_t>{5}));
  EXPECT_EQ(kids(t, 5), (std::vector<std::int32_t>{}));
}

TEST(ReadTree, AcceptsAnyForestShape) {
  // Parents above n and slot 0, repeated pairs, a child of two parents.
  read_result r = read("5  1 2 3 4 5  3 100004  3 100004  2 0  0 2  7");
  ASSERT_EQ(r.failure, "");
  const node_table& t = *r.table;
  EXPECT_EQ(r.next, 7);
  EXPECT_EQ(kids(t, 100004), (std::vector<std::int32_t>{3, 3}));
  EXPECT_EQ(kids(t, 0), (std::vector<std::int32_t>{2}));
  // The pairs 2 0 and 0 2 form a cycle, which is accepted here because reading only groups pairs
  // and never follows them.
  EXPECT_EQ(kids(t, 2), (std::vector<std::int32_t>{0}));
  EXPECT_EQ(t.sum[100004], 0);
}

// Every slot's children, the slots past the highest parent among them, as
// a list per slot built pair by pair; and a table read again holds only the
// second forest.
TEST(ReadTree, GroupsEverySlotsChildrenAsAListPerSlotWould) {
  // Kept across all four rounds, so children left over from a larger forest would show up in a
  // later one.
  auto tables = std::make_unique<subtree_tables>();
  const node_table* const table = &tables->forest;
  std::uint32_t seed = 12345;
  // Unsigned arithmetic wraps, so each run draws the same sequence from the fixed seed.
  auto next_random = [&] { return seed = seed * 1103515245U + 12345U; };
  for (const std::int32_t highest : {max_node, 70000, 9, 1}) {
    const std::int32_t n = highest == max_node ? 3000 : 40;
    std::string input = std::to_string(n) + "\n";
    for (std::int32_t v = 1; v <= n; ++v) input += "1 ";
    std::vector<std::vector<std::int32_t>> model(node_capacity);
    // The highest index seen, starting from n because nodes without pairs count too. The table's
    // own named is one past it: with n = 40 and 99000 as the highest index in a pair, 99001.
    std::int32_t named = n;
    for (std::int32_t i = 0; i + 1 < n; ++i) {
      const auto child = static_cast<std::int32_t>(next_random() % node_capacity);
      const auto parent = static_cast<std::int32_t>(next_random() % (highest + 1));
      input += std::to_string(child) + " " + std::to_string(parent) + "\n";
      model[static_cast<std::size_t>(parent)].push_back(child);
      named = std::max({named, child, parent});
    }
    auto in = std::make_unique<int_stream::int_reader>();
    in->open_bytes({input});
    ASSERT_EQ(read_tree(*in, *tables), "");
    EXPECT_EQ(table->named, named + 1);
    for (std::int32_t v = 0; v <= max_node; ++v)
      ASSERT_EQ(kids(*table, v), model[static_cast<std::size_t>(v)]) << "slot " << v;
  }
}

TEST(ReadTree, SmallCountsReadOnlyWhatTheyCallFor) {
  for (auto [input, next] : {std::pair{"0 8", 8}, {"-3 8", 8}, {"1 5 8", 8}}) {
    read_result r = read(input);
    EXPECT_EQ(r.failure, "") << input;
    EXPECT_EQ(r.next, next) << input;
    // Comparing through std::string compares the characters, not the pointers. Only "1 5 8" has a
    // weight, 5; the others leave slot 1 at 0.
    EXPECT_EQ(r.table->sum[1], input == std::string("1 5 8") ? 5 : 0);
  }
}

TEST(ReadTree, RejectsInputOutsideItsLimits) {
  // Messages count from 1: in the fifth case the values after the weights are 2 1 100005 1, so
  // 100005 has index 2, which is even and gives the child of pair 2 / 2 + 1 = 2.
  const std::pair<const char*, const char*> cases[] = {
      {"", "node count: expected an integer, found the end of the input"},
      {"100005", "node count 100005 exceeds the limit of 100004"},
      {"3 1 2", "weight of node 3: expected an integer, found the end of the input"},
      {"3 1 2 x", "weight of node 3: expected an integer, found \"x\""},
      {"3 1 2 3 2 1 100005 1", "child of pair 2: node 100005 lies outside 0 through 100004"},
      {"3 1 2 3 2 -1", "parent of pair 1: node -1 lies outside 0 through 100004"},
      {"2 1 1 2 99999999999",
       "parent of pair 1: \"99999999999\" lies outside the 32-bit range -2147483648 to "
       "2147483647"},
      {"2 1 1 2", "parent of pair 1: expected an integer, found the end of the input"},
  };
  for (auto [input, message] : cases) EXPECT_EQ(read(input).failure, message) << input;
}

}  // namespace
}  // namespace subtree_sums
