// SPDX-License-Identifier: MIT
// Both subtree-sum programs at every edge of the two counts in their input,
// n and q: the 32-bit extremes, the small values and the node limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "subtree_sums/both_programs.h"
#include "test_support/in_process.h"
#include "test_support/program_cases.h"

namespace subtree_sums {
namespace {

constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();

// n, then for 1 <= n <= 100004 the weights 1 and a chain of pairs (node
// v + 1 below node v), then the queries 1 and 2. Nothing after them is read.
std::string chain_of(std::int32_t n) {
  std::string text = std::to_string(n) + "\n";
  const std::int32_t real = n >= 1 && n <= max_node ? n : 0;
  for (std::int32_t v = 1; v <= real; ++v) text += "1 ";
  for (std::int32_t v = 2; v <= real; ++v)
    text += std::to_string(v) + " " + std::to_string(v - 1) + "\n";
  return text + "2 1 2 never read";
}

TEST(CountLimits, EveryNodeCountFromTheLowestToTheHighest) {
  for (const program& p : both_programs) {
    for (std::int32_t n :
         {int_min, int_min + 1, -1, 0, 1, 2, max_node - 1, max_node, max_node + 1, int_max}) {
      // Sums in a chain of weights 1: node 1 holds n, node 2 holds n - 1
      // (node 2 is an empty slot when n = 1); no nodes at all for n <= 0.
      std::string out;
      std::string failure;
      if (n > max_node) {
        failure = "node count " + std::to_string(n) + " exceeds the limit of 100004";
      } else if (n <= 0) {
        out = "0 0 ";
      } else {
        out = std::to_string(n) + " " + std::to_string(n - 1) + " ";
      }
      const std::string what = std::string(p.name) + ", n = " + std::to_string(n);
      test_support::expect_case(p.run, {what.c_str(), chain_of(n), out, failure});
    }
  }
}

TEST(CountLimits, EveryQueryCountFromTheLowestToTheHighest) {
  for (const program& p : both_programs) {
    for (std::int32_t q : {int_min, int_min + 1, -1, 0, 1, 2, 3, int_max}) {
      // Node 1 weighs 5; three queries are there to be read.
      const std::string input = "1 5 " + std::to_string(q) + " 1 1 1 x";
      std::string out;
      for (std::int32_t k = 1; k <= q && k <= 3; ++k) out += "5 ";
      const std::string failure =
          q > 3 ? "query 4: expected an integer, found \"x\"" : std::string();
      const std::string what = std::string(p.name) + ", q = " + std::to_string(q);
      test_support::expect_case(p.run, {what.c_str(), input, out, failure});
    }
  }
}

TEST(CountLimits, EveryNodeIndexAtTheEdgesOfTheTable) {
  // Indices in a pair and in a query: the table's first and last slot are
  // fine, one step outside either is refused, and so are the extremes.
  for (const program& p : both_programs) {
    for (std::int32_t v : {int_min, int_min + 1, -1, 0, 1, max_node, max_node + 1, int_max}) {
      const bool inside = v >= 0 && v <= max_node;
      const std::string range = "node " + std::to_string(v) + " lies outside 0 through 100004";
      SCOPED_TRACE(std::string(p.name) + ", index " + std::to_string(v));
      // Below node 2, which node 1 does not reach: no index makes a cycle
      // that a query for node 1 meets.
      test_support::outcome o =
          test_support::run_on(p.run, "2 3 4 " + std::to_string(v) + " 2 1 1");
      EXPECT_EQ(o.failure, inside ? "" : "child of pair 1: " + range);
      o = test_support::run_on(p.run, "2 3 4 2 " + std::to_string(v) + " 1 1");
      EXPECT_EQ(o.failure, inside ? "" : "parent of pair 1: " + range);
      o = test_support::run_on(p.run, "1 3 2 1 " + std::to_string(v));
      EXPECT_EQ(o.out, inside ? "3 " + std::string(v == 1 ? "3 " : "0 ") : "3 ");
      EXPECT_EQ(o.failure, inside ? "" : "query 2: " + range);
    }
  }
}

}  // namespace
}  // namespace subtree_sums
