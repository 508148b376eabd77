// SPDX-License-Identifier: MIT
// Both subtree-sum programs on whole inputs: the cases where they must
// answer alike run against both, and then each program's own.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "int_stream/int_reader.h"
#include "subtree_sums/both_programs.h"
#include "subtree_sums/queries.h"
#include "subtree_sums/read_tree.h"
#include "test_support/forest_inputs.h"
#include "test_support/in_process.h"
#include "test_support/program_cases.h"

namespace subtree_sums {
namespace {

using test_support::expect_cases;
using test_support::run_on;

// expect_cases for each of the programs.
void expect_both(std::initializer_list<test_support::program_case> cases) {
  for (const program& p : both_programs) {
    SCOPED_TRACE(p.name);
    expect_cases(p.run, cases);
  }
}

TEST(SubtreeSums, BothProgramsAnswerAlikeWhereEveryNodeAskedForLiesBelowNodeOne) {
  expect_both({
      {"a tree below node 1", "5\n3 -1 4 1 5\n2 1\n3 1\n4 2\n5 4\n4\n1 2 4 5\n", "12 5 6 5 ", ""},
      {"n = 0", "0 1 1", "0 ", ""},
      {"n < 0 reads no weights", "-5 3 1 0 7", "0 0 0 ", ""},
      {"n <= 0 answers 0", "0 3 1 0 100004", "0 0 0 ", ""},
      {"n = 1", "1 -7 2 1 0", "-7 0 ", ""},
      {"q = 0 writes nothing", "1 5 0 1", "", ""},
      {"q < 0 writes nothing", "1 5 -3 1", "", ""},
      {"q = -1 writes nothing", "1 5 -1 1", "", ""},
      {"sums wrap as 32-bit two's complement", "3 2147483647 1 1 2 1 3 1 1 1", "-2147483647 ", ""},
      {"sums wrap below the least value too", "3 -2147483648 -1 -1 2 1 3 1 1 1", "2147483646 ", ""},
      {"answers of seven digits and of eight, each asked again",
       "3 20000000 -9999999 -10000000 2 1 3 1 8 1 2 3 1 2 3 2 1",
       "1 -9999999 -10000000 1 -9999999 -10000000 -9999999 1 ", ""},
      {"a stored -1 asked for twice", "2 1 -2 2 1 3 1 1 2", "-1 -1 -2 ", ""},
      {"a cycle that no query reaches is fine", "3 1 1 1 3 2 2 3 1 1", "1 ", ""},
      {"text after the last query is never read", "1 5 1 1 garbage \xff", "5 ", ""},
  });
}

TEST(SubtreeSums, BothProgramsRejectBadInputAlikeKeepingEarlierAnswers) {
  expect_both({
      {"query out of range", "1 5 3 1 100005 1", "5 ",
       "query 2: node 100005 lies outside 0 through 100004"},
      {"the last query out of range", "1 5 2 1 100005", "5 ",
       "query 2: node 100005 lies outside 0 through 100004"},
      {"negative query", "1 5 2 1 -1", "5 ", "query 2: node -1 lies outside 0 through 100004"},
      {"input ends early", "1 5 3 1", "5 ",
       "query 2: expected an integer, found the end of the input"},
      {"input ends before the last query", "1 5 2 1", "5 ",
       "query 2: expected an integer, found the end of the input"},
      {"not an integer", "1 5 2 1 x", "5 ", "query 2: expected an integer, found \"x\""},
      {"a query glued to text", "1 5 2 1x", "5 ", "query 2: expected an integer, found \"x\""},
      {"bad query count", "1 5 abc", "", "query count: expected an integer, found \"abc\""},
      {"no query count", "1 5", "", "query count: expected an integer, found the end of the input"},
      {"n above the limit", "100005", "", "node count 100005 exceeds the limit of 100004"},
      {"a weight out of range", "2 1 2147483648", "",
       "weight of node 2: \"2147483648\" lies outside the 32-bit range -2147483648 to "
       "2147483647"},
  });
}

// A forest that names the last slot, and queries of it in runs: each
// refusal comes after exactly the answers before it, wherever it falls
// among the runs (first, last, or first of the next) and however the reads
// split them.
TEST(SubtreeSums, BothProgramsRefuseAQueryAlikeWhereverItFallsAmongTheRuns) {
  const std::string forest = "2\n5 7\n100004 1\n";  // node 1's child: slot 100004
  constexpr std::size_t run = int_stream::run_length;
  constexpr std::size_t queries = 2 * run + 50;
  const std::pair<std::string, std::string> refusals[] = {
      {"100005", "node 100005 lies outside 0 through 100004"},
      {"-1", "node -1 lies outside 0 through 100004"},
      {"x", "expected an integer, found \"x\""},
  };
  for (const program& p : both_programs) {
    for (const auto& [token, why] : refusals) {
      for (const std::size_t at : {std::size_t{0}, std::size_t{1}, run - 1, run, run + 1,
                                   2 * run - 1, 2 * run, queries - 1}) {
        std::string input = forest + std::to_string(queries) + "\n";
        std::string expected;
        for (std::size_t i = 0; i < queries; ++i) {
          input += i == at ? token : i % 3 == 0 ? "100004" : "1";
          input += i % 5 == 0 ? "\n" : " ";
          if (i < at) expected += i % 3 == 0 ? "0 " : "5 ";
        }
        for (const std::size_t read_size :
             {std::size_t{1}, std::size_t{7}, std::size_t{300}, int_stream::reader_capacity}) {
          SCOPED_TRACE(testing::Message()
                       << p.name << ": " << token << " at " << at << ", read size " << read_size);
          const test_support::outcome o = run_on(p.run, input, read_size);
          EXPECT_EQ(o.out, expected);
          EXPECT_EQ(o.failure, "query " + std::to_string(at + 1) + ": " + why);
        }
      }
    }
    // And the input ending early, after 100 of them.
    std::string input = forest + std::to_string(queries) + "\n";
    std::string expected;
    for (std::size_t i = 0; i < 100; ++i) {
      input += "1 ";
      expected += "5 ";
    }
    const test_support::outcome o = run_on(p.run, input);
    EXPECT_EQ(o.out, expected) << p.name;
    EXPECT_EQ(o.failure, "query 101: expected an integer, found the end of the input") << p.name;
  }
}

TEST(SubtreeSums, BothProgramsStopAtAFailedReadKeepingEarlierAnswers) {
  // The source fails after the second query's space, or before it, which
  // leaves that query cut short: it is not answered.
  const std::string input = "1 5 3 1 1 1";
  for (const program& p : both_programs) {
    for (std::size_t read_size : {std::size_t{1}, int_stream::reader_capacity}) {
      SCOPED_TRACE(std::string(p.name) + ", read size " + std::to_string(read_size));
      test_support::outcome o = run_on(p.run, input, read_size, {10, EIO});
      EXPECT_EQ(o.out, "5 5 ");
      EXPECT_EQ(o.failure, "read error: Input/output error");
      o = run_on(p.run, input, read_size, {9, ENXIO});
      EXPECT_EQ(o.out, "5 ");
      EXPECT_EQ(o.failure, "read error: No such device or address");
    }
  }
}

TEST(SubtreeSums, BothProgramsEvaluateTheDeepestChainWithoutRecursion) {
  std::vector<std::int32_t> weights(100004, 1);
  for (const program& p : both_programs) {
    test_support::outcome o = run_on(p.run, test_support::chain_input(weights, {1, 2, 100004}));
    EXPECT_EQ(o.failure, "") << p.name;
    EXPECT_EQ(o.out, "100004 100003 1 ") << p.name;
  }
}

TEST(SubtreeSums, BothProgramsComputeEachNodeOnceOnALadderOfDoubledPaths) {
  // 2^49999 paths: visiting each path would never finish. The ladder's
  // lower half first, so that the on-demand program finds it summed when it
  // sums the rest. Node levels + 1 lies in 1..n, below no node: the eager
  // program never sums it (-1), the on-demand program sums its weight, 0.
  const std::int32_t levels = 50000;
  const std::vector<std::int32_t> sums = test_support::ladder_sums(levels);
  const std::string input =
      test_support::ladder_input(levels, {levels - 1, 1, 2, levels, levels + 1});
  const std::string asked = std::to_string(sums[levels - 2]) + " " + std::to_string(sums[0]) + " " +
                            std::to_string(sums[1]) + " 1 ";
  const std::string unreached[] = {"-1 ", "0 "};
  for (std::size_t i = 0; i < std::size(both_programs); ++i) {
    test_support::outcome o = run_on(both_programs[i].run, input);
    EXPECT_EQ(o.failure, "") << both_programs[i].name;
    EXPECT_EQ(o.out, asked + unreached[i]) << both_programs[i].name;
  }
}

TEST(SubtreeSums, BothProgramsAnswerAChainOfMinusOneSumsOverAndOver) {
  // Every sum is -1. Recomputing "uncomputed-looking" nodes would cost
  // 100004 steps for each of the queries.
  std::vector<std::int32_t> weights(100004, 0);
  weights.back() = -1;
  std::vector<std::int32_t> queries(100000, 1);
  queries[1] = 50000;
  std::string expected;
  for (std::size_t i = 0; i < queries.size(); ++i) expected += "-1 ";
  for (const program& p : both_programs) {
    test_support::outcome o = run_on(p.run, test_support::chain_input(weights, queries));
    EXPECT_EQ(o.failure, "") << p.name;
    EXPECT_EQ(o.out, expected) << p.name;
  }
}

TEST(SubtreeSums, BothProgramsAnswerEveryNodeOfATreeSummedInLargeEvaluations) {
  // Node v hangs below a random earlier node, so that a query evaluates a
  // whole subtree at once, its answers rendered together; the weights give
  // sums of every length and sign.
  const std::int32_t n = 1000;
  std::mt19937 random(7);
  std::vector<std::int32_t> weight(n + 1);
  std::vector<std::int32_t> parent(n + 1);
  std::string input = std::to_string(n) + "\n";
  for (std::int32_t v = 1; v <= n; ++v) {
    const std::int32_t scale[] = {9, 99999, 9999999, 2147483647};
    const std::int32_t s = scale[random() % 4];
    weight[v] = static_cast<std::int32_t>(static_cast<std::int64_t>(random() % (2U * s + 1)) - s);
    input += std::to_string(weight[v]) + " ";
  }
  for (std::int32_t v = 2; v <= n; ++v) {
    parent[v] = static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(v - 1)) + 1;
    input += '\n' + std::to_string(v);
    input += ' ' + std::to_string(parent[v]);
  }
  // Every sum, wrapping, from the last node back to the first.
  std::vector<std::uint32_t> sum(n + 1);
  for (std::int32_t v = n; v >= 1; --v) {
    sum[v] += static_cast<std::uint32_t>(weight[v]);
    if (v > 1) sum[parent[v]] += sum[v];
  }
  std::vector<std::int32_t> queries = {500, 37, 3, 1};
  for (std::int32_t v = 0; v <= n + 1; ++v) queries.push_back(v);
  std::string expected;
  for (std::int32_t x : queries)
    expected += std::to_string(x >= 1 && x <= n ? static_cast<std::int32_t>(sum[x]) : 0) + " ";
  input += '\n' + test_support::query_text(queries);
  for (const program& p : both_programs) {
    const test_support::outcome o = run_on(p.run, input);
    EXPECT_EQ(o.failure, "") << p.name;
    EXPECT_EQ(o.out, expected) << p.name;
  }
}

// subtree-sums alone: every sum below node 1 is computed before the first
// query, and a node that node 1 does not reach keeps what read_tree left.

TEST(SubtreeSums, TheEagerProgramAnswersFromTheSumsBelowNodeOne) {
  expect_cases(
      eager::run_subtree_sums,
      {
          {"nodes below slot 0 are not reached", "3\n1 2 3\n3 2\n2 0\n4\n1 2 3 0\n", "1 -1 -1 0 ",
           ""},
          {"slot 0 reached from node 1 sums its children", "3 1 2 3 0 1 2 0 4 1 0 2 3", "3 2 2 -1 ",
           ""},
          {"a slot above n reached from node 1", "3 1 2 3 100004 1 3 100004 4 1 100004 3 2",
           "4 3 3 -1 ", ""},
          {"a child of two parents counts in both", "5 1 2 3 4 5 2 1 3 1 4 2 4 3 5 1 2 3 4 5",
           "14 6 7 4 -1 ", ""},
          {"a child of two parents met only at the deepest level",
           "7 1 2 3 4 5 6 7 2 1 3 1 4 2 5 3 6 4 6 5 7 1 2 3 4 5 6 7", "27 12 14 10 11 6 -1 ", ""},
          {"a cycle that node 1 does not reach is fine", "3 1 1 1 3 2 2 3 2 1 2", "1 -1 ", ""},
          {"a cycle below node 1", "3 1 1 1 2 1 1 2 1 1", "",
           "node 1 lies on a cycle reachable from node 1"},
          {"a node that is its own child", "2 1 1 1 1 1 1", "",
           "node 1 lies on a cycle reachable from node 1"},
          {"a cycle deeper down", "4 1 1 1 1 2 1 3 2 2 3 1 1", "",
           "node 2 lies on a cycle reachable from node 1"},
      });
}

// A cycle that node 1 reaches, closed through every kind of slot, stops
// the run before any query is read, naming the node that closed it.
TEST(SubtreeSums, TheEagerProgramNamesTheNodeThatClosesACycleThroughAnyKindOfSlot) {
  expect_cases(
      eager::run_subtree_sums,
      {
          {"through slot 0", "4 1 2 3 4  0 1  2 0  0 2  1 1", "",
           "node 0 lies on a cycle reachable from node 1"},
          {"through a slot above n", "4 1 2 3 4  100004 1  2 100004  100004 2  1 1", "",
           "node 100004 lies on a cycle reachable from node 1"},
          {"through nodes in 1..n", "4 1 2 3 4  2 1  3 2  2 3  1 1", "",
           "node 2 lies on a cycle reachable from node 1"},
          {"a self-loop below node 1", "3 1 2 3  2 1  2 2  1 1", "",
           "node 2 lies on a cycle reachable from node 1"},
          {"entered from a shared child", "7 1 2 3 4 5 6 7  2 1  3 1  4 2  4 3  5 4  4 5  1 1", "",
           "node 4 lies on a cycle reachable from node 1"},
      });
}

TEST(SubtreeSums, TheEagerProgramAnswersAlikeWhetherRenderedOneByOneOrAllAtOnce) {
  // Reached and unreached nodes, slot 0 and slots above n reached and not,
  // sums of every length; asked for by few queries and by enough for every
  // answer to be rendered before the first.
  const std::string forest = "5 -2147483648 7 -9999999 123456789 5  2 1  0 2  100004 0  3 100004\n";
  const std::string asked = "1 2 3 4 5 0 100004 100003 ";
  const test_support::outcome few = run_on(eager::run_subtree_sums, forest + "8 " + asked);
  ASSERT_EQ(few.failure, "");
  ASSERT_EQ(few.out, "2137483656 -9999992 -9999999 -1 -1 -9999999 -9999999 0 ");
  const std::int32_t rounds = eager::render_all_from / 8 + 1;
  std::string input = forest + std::to_string(8 * rounds) + " ";
  std::string expected;
  for (std::int32_t r = 0; r < rounds; ++r) {
    input += asked;
    expected += few.out;
  }
  const test_support::outcome many = run_on(eager::run_subtree_sums, input);
  EXPECT_EQ(many.failure, "");
  EXPECT_EQ(many.out, expected);
}

// subtree-sums-ondemand alone: each query sums its own node's subtree,
// whatever reaches it, and a slot outside 1..n counts as summed with 0.

TEST(SubtreeSums, TheOndemandProgramAnswersEachQueryWithItsOwnSubtreeSum) {
  expect_cases(
      ondemand::run_subtree_sums_ondemand,
      {
          {"nodes outside node 1's subtree get their own sums", "3\n1 2 3\n3 2\n2 0\n4\n1 2 3 0\n",
           "1 5 3 0 ", ""},
          {"slot 0 counts as 0 and its children are never visited", "3 1 2 3 0 1 2 0 1 1", "1 ",
           ""},
          {"a slot above n answers 0", "3 1 2 3 100004 1 3 100004 3 100004 1 3", "0 1 3 ", ""},
          {"a child of two parents", "5 1 2 3 4 5 2 1 3 1 4 2 4 3 5 4 3 2 1 5", "4 7 6 14 5 ", ""},
          {"a summed child counted once where a shared one is met below it",
           "6 1 2 3 4 5 6  3 1  2 1  4 2  5 2  4 5  2 3 1", "3 19 ", ""},
          {"a cycle reached only by the second query", "4 1 2 3 4 2 1 4 3 3 4 2 1 3", "3 ",
           "query 2: node 3 lies on a cycle"},
      });
}

// A cycle of nodes in 1..n that a query reaches stops the run at that
// query, naming the node that closed it, the answers before it kept. Slot 0
// and the slots above n count as summed with 0, so a cycle through one of
// them is never followed.
TEST(SubtreeSums, TheOndemandProgramNamesTheNodeThatClosesACycleThroughAnyKindOfSlot) {
  expect_cases(
      ondemand::run_subtree_sums_ondemand,
      {
          {"through slot 0, which ends it", "4 1 2 3 4  0 1  2 0  0 2  2 1 2", "1 2 ", ""},
          {"through a slot above n, which ends it",
           "4 1 2 3 4  100004 1  2 100004  100004 2  2 1 2", "1 2 ", ""},
          {"through nodes in 1..n", "4 1 2 3 4  2 1  3 2  2 3  2 4 1", "4 ",
           "query 2: node 2 lies on a cycle"},
          {"a self-loop", "3 1 2 3  2 1  2 2  2 3 1", "3 ", "query 2: node 2 lies on a cycle"},
          {"entered from a shared child", "7 1 2 3 4 5 6 7  2 1  3 1  4 2  4 3  5 4  4 5  2 6 1",
           "6 ", "query 2: node 4 lies on a cycle"},
      });
}

TEST(SubtreeSums, TheOndemandProgramComputesANodeOnceEvenWhenItsSumIsMinusOne) {
  auto t = std::make_unique<subtree_tables>();
  auto in = std::make_unique<int_stream::int_reader>();
  in->open_bytes({"3  0 0 -1  2 1  3 2"});
  ASSERT_EQ(read_tree(*in, *t), "");
  EXPECT_EQ(ondemand::sum_of(*t, 1).sum, -1);
  // Were node 1 or node 2 computed again, the sum that node 3 is given
  // here would show in their answers.
  t->forest.sum[3] = 100;
  EXPECT_EQ(ondemand::sum_of(*t, 1).sum, -1);
  EXPECT_EQ(ondemand::sum_of(*t, 2).sum, -1);
}

}  // namespace
}  // namespace subtree_sums
