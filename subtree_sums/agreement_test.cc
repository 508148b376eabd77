// SPDX-License-Identifier: MIT
// The two programs agree on every queried node below node 1 whose subtree
// holds only nodes 1..n.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

#include "subtree_sums/subtree_sums_eager.h"
#include "subtree_sums/subtree_sums_ondemand.h"
#include "test_support/agreement_rule.h"
#include "test_support/in_process.h"

namespace subtree_sums {
namespace {

struct forest {
  std::int32_t n = 0;
  std::vector<std::int32_t> weights;
  std::vector<std::pair<std::int32_t, std::int32_t>> pairs;  // (child, parent)
  std::vector<std::int32_t> queries;
};

std::vector<std::string> answers(const std::string& out) {
  std::istringstream words(out);
  std::vector<std::string> list;
  for (std::string w; words >> w;) list.push_back(w);
  return list;
}

TEST(Agreement, BothProgramsGiveTheSameSumsWhereTheyAreDefinedToAgree) {
  std::mt19937 random(20261220);
  int compared = 0;
  for (int round = 0; round < 2000; ++round) {
    forest f;
    f.n = static_cast<std::int32_t>(random() % 12) + 1;
    auto any_node = [&] {
      // Mostly nodes 1..n, sometimes slot 0 or a slot just above n.
      const std::int32_t pick = static_cast<std::int32_t>(random() % (f.n + 3));
      return pick <= f.n ? pick : 100004 - (pick - f.n);
    };
    for (std::int32_t v = 1; v <= f.n; ++v)
      f.weights.push_back(static_cast<std::int32_t>(random() % 2001) - 1000);
    for (std::int32_t i = 1; i < f.n; ++i) {
      // Parents below their children keep nodes 1..n free of cycles; a
      // stray slot may still close one, which both programs then reject.
      const std::int32_t child = static_cast<std::int32_t>(random() % f.n) + 1;
      const std::int32_t parent =
          random() % 4 == 0 ? any_node() : static_cast<std::int32_t>(random() % child);
      f.pairs.emplace_back(random() % 8 == 0 ? any_node() : child, parent);
    }
    for (int i = 0; i < 8; ++i) f.queries.push_back(any_node());

    std::ostringstream text;
    text << f.n << '\n';
    for (std::int32_t w : f.weights) text << w << ' ';
    for (auto [c, p] : f.pairs) text << '\n' << c << ' ' << p;
    text << '\n' << f.queries.size();
    for (std::int32_t x : f.queries) text << ' ' << x;
    const std::string input = text.str();

    const test_support::outcome eager = test_support::run_on(eager::run_subtree_sums, input);
    const test_support::outcome ondemand =
        test_support::run_on(ondemand::run_subtree_sums_ondemand, input);
    if (!eager.failure.empty() || !ondemand.failure.empty()) continue;  // a cycle
    const std::vector<std::string> a = answers(eager.out);
    const std::vector<std::string> b = answers(ondemand.out);
    ASSERT_EQ(a.size(), f.queries.size());
    ASSERT_EQ(b.size(), f.queries.size());
    std::vector<std::vector<std::int32_t>> lists(node_capacity);
    for (auto [c, p] : f.pairs) lists[static_cast<std::size_t>(p)].push_back(c);
    auto children = [&](std::int32_t v) -> const std::vector<std::int32_t>& {
      return lists[static_cast<std::size_t>(v)];
    };
    const std::vector<char> below_one = test_support::below_node_one(node_capacity, children);
    for (std::size_t i = 0; i < f.queries.size(); ++i) {
      const std::int32_t x = f.queries[i];
      if (!test_support::must_agree(below_one, f.n, x, node_capacity, children)) continue;
      EXPECT_EQ(a[i], b[i]) << "query " << x << " of\n" << input;
      ++compared;
    }
  }
  EXPECT_GT(compared, 2000);  // the rounds did compare a good many nodes
}

}  // namespace
}  // namespace subtree_sums
