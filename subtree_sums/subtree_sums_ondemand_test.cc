#include "subtree_sums/subtree_sums_ondemand.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "test_support/forest_inputs.h"
#include "test_support/in_process.h"
#include "test_support/program_cases.h"

namespace subtree_sums::ondemand {
namespace {

using test_support::expect_cases;
using test_support::run_on;

TEST(SubtreeSumsOndemand, AnswersEachQueryWithItsOwnSubtreeSum) {
  expect_cases(
      run_subtree_sums_ondemand,
      {
          {"nodes outside node 1's subtree get their own sums", "3\n1 2 3\n3 2\n2 0\n4\n1 2 3 0\n",
           "1 5 3 0 ", ""},
          {"a tree below node 1", "5\n3 -1 4 1 5\n2 1\n3 1\n4 2\n5 4\n4\n1 2 4 5\n", "12 5 6 5 ",
           ""},
          {"slot 0 counts as 0 and its children are never visited", "3 1 2 3 0 1 2 0 1 1", "1 ",
           ""},
          {"a slot above n answers 0", "3 1 2 3 100004 1 3 100004 3 100004 1 3", "0 1 3 ", ""},
          {"n <= 0 answers 0", "0 3 1 0 100004", "0 0 0 ", ""},
          {"a stored -1 asked for twice", "2 1 -2 2 1 3 1 1 2", "-1 -1 -2 ", ""},
          {"a child of two parents", "5 1 2 3 4 5 2 1 3 1 4 2 4 3 5 4 3 2 1 5", "4 7 6 14 5 ", ""},
          {"sums wrap as 32-bit two's complement", "3 -2147483648 -1 -1 2 1 3 1 1 1", "2147483646 ",
           ""},
          {"answers of seven digits and of eight, each asked again",
           "3 20000000 -9999999 -10000000 2 1 3 1 8 1 2 3 1 2 3 2 1",
           "1 -9999999 -10000000 1 -9999999 -10000000 -9999999 1 ", ""},
          {"q <= 0 writes nothing", "1 5 -1 1", "", ""},
          {"a cycle that no query reaches is fine", "3 1 1 1 3 2 2 3 1 1", "1 ", ""},
      });
}

// A cycle of nodes in 1..n that a query reaches stops the run at that
// query, naming the node that closed it, the answers before it kept. Slot 0
// and the slots above n count as summed with 0, so a cycle through one of
// them is never followed.
TEST(SubtreeSumsOndemand, NamesTheNodeThatClosesACycleThroughAnyKindOfSlot) {
  expect_cases(
      run_subtree_sums_ondemand,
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

TEST(SubtreeSumsOndemand, RejectsBadInputKeepingEarlierAnswers) {
  expect_cases(
      run_subtree_sums_ondemand,
      {
          {"a cycle reached only by the second query", "4 1 2 3 4 2 1 4 3 3 4 2 1 3", "3 ",
           "query 2: node 3 lies on a cycle"},
          {"query out of range", "1 5 2 1 100005", "5 ",
           "query 2: node 100005 lies outside 0 through 100004"},
          {"input ends early", "1 5 2 1", "5 ",
           "query 2: expected an integer, found the end of the input"},
          {"n above the limit", "100005", "", "node count 100005 exceeds the limit of 100004"},
          {"a weight out of range", "2 1 2147483648", "",
           "weight of node 2: \"2147483648\" lies outside the 32-bit range -2147483648 to "
           "2147483647"},
      });
}

TEST(SubtreeSumsOndemand, ComputesANodeOnceEvenWhenItsSumIsMinusOne) {
  auto t = std::make_unique<node_table>();
  auto in = std::make_unique<int_stream::int_reader>();
  int_stream::open_bytes_reader(*in, "3  0 0 -1  2 1  3 2");
  ASSERT_EQ(read_tree(*in, *t), "");
  EXPECT_EQ(sum_of(*t, 1).sum, -1);
  // Were node 1 or anything below it computed again, this weight would
  // show in the next answer.
  t->weight[3] = 100;
  EXPECT_EQ(sum_of(*t, 1).sum, -1);
  EXPECT_EQ(sum_of(*t, 2).sum, -1);
}

TEST(SubtreeSumsOndemand, AnswersAChainOfMinusOneSumsOverAndOver) {
  // Every sum is -1. Recomputing "uncomputed-looking" nodes would cost
  // 100004 steps for each of the queries.
  std::vector<std::int32_t> weights(100004, 0);
  weights.back() = -1;
  std::vector<std::int32_t> queries(100000, 1);
  queries[1] = 50000;
  test_support::outcome o =
      run_on(run_subtree_sums_ondemand, test_support::chain_input(weights, queries));
  EXPECT_EQ(o.failure, "");
  std::string expected;
  for (std::size_t i = 0; i < queries.size(); ++i) expected += "-1 ";
  EXPECT_EQ(o.out, expected);
}

TEST(SubtreeSumsOndemand, ComputesEachNodeOnceOnALadderOfDoubledPaths) {
  const std::int32_t levels = 50000;
  const std::vector<std::int32_t> sums = test_support::ladder_sums(levels);
  test_support::outcome o = run_on(run_subtree_sums_ondemand,
                                   test_support::ladder_input(levels, {levels - 1, 1, levels + 1}));
  EXPECT_EQ(o.failure, "");
  EXPECT_EQ(o.out, std::to_string(sums[levels - 2]) + " " + std::to_string(sums[0]) + " 0 ");
}

TEST(SubtreeSumsOndemand, AnswersEveryNodeOfATreeSummedInLargeEvaluations) {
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
  const test_support::outcome o = run_on(run_subtree_sums_ondemand, input);
  EXPECT_EQ(o.failure, "");
  EXPECT_EQ(o.out, expected);
}

}  // namespace
}  // namespace subtree_sums::ondemand
