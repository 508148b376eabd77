#include "subtree_sums/subtree_sums_eager.h"

#include <gtest/gtest.h>

#include "test_support/forest_inputs.h"
#include "test_support/in_process.h"
#include "test_support/program_cases.h"

namespace subtree_sums::eager {
namespace {

using test_support::expect_cases;
using test_support::run_on;

TEST(SubtreeSums, AnswersFromTheSumsBelowNodeOne) {
  expect_cases(
      run_subtree_sums,
      {
          {"a tree below node 1", "5\n3 -1 4 1 5\n2 1\n3 1\n4 2\n5 4\n4\n1 2 4 5\n", "12 5 6 5 ",
           ""},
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
          {"n = 0", "0 1 1", "0 ", ""},
          {"n < 0 reads no weights", "-5 3 1 0 7", "0 0 0 ", ""},
          {"n = 1", "1 -7 2 1 0", "-7 0 ", ""},
          {"q = 0 writes nothing", "1 5 0 1", "", ""},
          {"q < 0 writes nothing", "1 5 -3 1", "", ""},
          {"sums wrap as 32-bit two's complement", "3 2147483647 1 1 2 1 3 1 1 1", "-2147483647 ",
           ""},
          {"answers of seven digits and of eight, each asked again",
           "3 20000000 -9999999 -10000000 2 1 3 1 8 1 2 3 1 2 3 2 1",
           "1 -9999999 -10000000 1 -9999999 -10000000 -9999999 1 ", ""},
          {"text after the last query is never read", "1 5 1 1 garbage \xff", "5 ", ""},
          {"a cycle that node 1 does not reach is fine", "3 1 1 1 3 2 2 3 2 1 2", "1 -1 ", ""},
      });
}

TEST(SubtreeSums, RejectsBadInputKeepingEarlierAnswers) {
  expect_cases(
      run_subtree_sums,
      {
          {"query out of range", "1 5 3 1 100005 1", "5 ",
           "query 2: node 100005 lies outside 0 through 100004"},
          {"negative query", "1 5 2 1 -1", "5 ", "query 2: node -1 lies outside 0 through 100004"},
          {"input ends early", "1 5 3 1", "5 ",
           "query 2: expected an integer, found the end of the input"},
          {"not an integer", "1 5 2 1 x", "5 ", "query 2: expected an integer, found \"x\""},
          {"a query glued to text", "1 5 2 1x", "5 ", "query 2: expected an integer, found \"x\""},
          {"bad query count", "1 5 abc", "", "query count: expected an integer, found \"abc\""},
          {"no query count", "1 5", "",
           "query count: expected an integer, found the end of the input"},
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
TEST(SubtreeSums, NamesTheNodeThatClosesACycleThroughAnyKindOfSlot) {
  expect_cases(
      run_subtree_sums,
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

TEST(SubtreeSums, EvaluatesTheDeepestChainWithoutRecursion) {
  std::vector<std::int32_t> weights(100004, 1);
  test_support::outcome o =
      run_on(run_subtree_sums, test_support::chain_input(weights, {1, 2, 100004}));
  EXPECT_EQ(o.failure, "");
  EXPECT_EQ(o.out, "100004 100003 1 ");
}

TEST(SubtreeSums, ComputesEachNodeOnceOnALadderOfDoubledPaths) {
  // 2^49999 paths: visiting each path would never finish.
  const std::int32_t levels = 50000;
  const std::vector<std::int32_t> sums = test_support::ladder_sums(levels);
  test_support::outcome o =
      run_on(run_subtree_sums, test_support::ladder_input(levels, {1, 2, levels, levels + 1}));
  EXPECT_EQ(o.failure, "");
  EXPECT_EQ(o.out, std::to_string(sums[0]) + " " + std::to_string(sums[1]) + " 1 -1 ");
}

TEST(SubtreeSums, AnswersAlikeWhetherRenderedOneByOneOrAllAtOnce) {
  // Reached and unreached nodes, slot 0 and slots above n reached and not,
  // sums of every length; asked for by few queries and by enough for every
  // answer to be rendered before the first.
  const std::string forest = "5 -2147483648 7 -9999999 123456789 5  2 1  0 2  100004 0  3 100004\n";
  const std::string asked = "1 2 3 4 5 0 100004 100003 ";
  const test_support::outcome few = run_on(run_subtree_sums, forest + "8 " + asked);
  ASSERT_EQ(few.failure, "");
  ASSERT_EQ(few.out, "2137483656 -9999992 -9999999 -1 -1 -9999999 -9999999 0 ");
  const std::int32_t rounds = render_all_from / 8 + 1;
  std::string input = forest + std::to_string(8 * rounds) + " ";
  std::string expected;
  for (std::int32_t r = 0; r < rounds; ++r) {
    input += asked;
    expected += few.out;
  }
  const test_support::outcome many = run_on(run_subtree_sums, input);
  EXPECT_EQ(many.failure, "");
  EXPECT_EQ(many.out, expected);
}

}  // namespace
}  // namespace subtree_sums::eager
