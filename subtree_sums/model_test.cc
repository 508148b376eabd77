// SPDX-License-Identifier: MIT
// Both programs against a model of their rules that shares none of their
// code, on random forests of every shape the input allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "subtree_sums/subtree_sums_eager.h"
#include "subtree_sums/subtree_sums_ondemand.h"
#include "test_support/forest_inputs.h"
#include "test_support/in_process.h"
#include "test_support/subtree_model.h"

namespace subtree_sums {
namespace {

using test_support::forest;

// How a random forest is drawn. Pair i names node i + 1 as the child, so
// that each node but node 1 has one parent unless a pair names another
// child: any node (one that has a parent already, node 1 too), a slot, or
// the same child and parent as an earlier pair. Nodes 1..n - apart hang
// below smaller ones, and so form no cycle among themselves; the `apart`
// highest nodes hang only below each other (with cycles and nodes below
// themselves) and below slots that node 1 never reaches, so that node 1
// never reaches them. Slot 0 and n + 1 are parents and children on node
// 1's side, n + 2 and the highest slot parents on the other side.
struct forest_shape {
  const char* name;
  std::int32_t fewest, most;        // n, drawn from fewest to most
  std::int32_t lightest, heaviest;  // each weight, drawn from lightest to heaviest
  int shared;                       // per cent of pairs naming any node as the child
  int repeated;                     // per cent of pairs repeating an earlier pair
  int slot_parents;                 // per cent of pairs whose parent is a slot
  int slot_children;                // per cent of pairs whose child is a slot
  int apart;                        // per cent of the nodes kept apart from node 1
  std::int32_t q = 10;              // the query count
};

constexpr std::int32_t highest_slot = 100004;

class forest_maker {
 public:
  forest_maker(const forest_shape& shape, std::mt19937& random) : s_(shape), random_(random) {}

  forest make() {
    forest f;
    f.n = between(s_.fewest, s_.most);
    n_ = f.n;
    near_ = n_ - n_ * s_.apart / 100;  // nodes 1..near_ lie on node 1's side
    for (std::int32_t v = 1; v <= n_; ++v) f.weights.push_back(between(s_.lightest, s_.heaviest));
    for (std::int32_t i = 1; i < n_; ++i) {
      if (!f.pairs.empty() && chance(s_.repeated)) {
        f.pairs.push_back(f.pairs[pick(f.pairs.size())]);
        continue;
      }
      std::int32_t child = i + 1;
      if (chance(s_.slot_children))
        child = chance(50) ? 0 : n_ + 1;
      else if (chance(s_.shared))
        child = between(1, n_);
      f.pairs.emplace_back(child, parent_of(child));
    }
    f.q = s_.q;
    for (std::int32_t i = 0; i < s_.q; ++i) {
      // Mostly nodes 1..n, else slot 0, the slots just above n and the
      // highest one.
      f.queries.push_back(chance(10) ? highest_slot : between(0, std::max(n_, 0) + 2));
    }
    return f;
  }

 private:
  std::int32_t parent_of(std::int32_t child) {
    if (child > near_ && child <= n_) {  // a node kept apart
      if (chance(s_.slot_parents)) return chance(50) ? n_ + 2 : highest_slot;
      return between(near_ + 1, n_);
    }
    if (chance(s_.slot_parents)) return chance(50) ? 0 : n_ + 1;
    // Node 1 below a node apart, or below a slot that nothing on its side
    // names; a slot below any node on node 1's side.
    if (child == 1) return near_ < n_ ? between(near_ + 1, n_) : n_ + 2;
    if (child == 0 || child > n_) return between(1, near_);
    return between(1, child - 1);
  }

  std::int32_t between(std::int32_t low, std::int32_t high) {
    return std::uniform_int_distribution<std::int32_t>(low, high)(random_);
  }
  std::size_t pick(std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
  }
  bool chance(int percent) { return between(0, 99) < percent; }

  const forest_shape& s_;
  std::mt19937& random_;
  std::int32_t n_ = 0;
  std::int32_t near_ = 0;
};

TEST(Model, GivesTheDocumentedExamples) {
  // The README's: the bundled examples, and slot 0 between node 1 and node 2.
  struct example {
    forest f;
    std::string eager, ondemand;
  };
  const example examples[] = {
      {{5, {3, -1, 4, 1, 5}, {{2, 1}, {3, 1}, {4, 2}, {5, 4}}, 4, {1, 2, 4, 5}},
       "12 5 6 5 ",
       "12 5 6 5 "},
      {{3, {1, 2, 3}, {{3, 2}, {2, 0}}, 4, {1, 2, 3, 0}}, "1 -1 -1 0 ", "1 5 3 0 "},
      {{3, {1, 2, 3}, {{0, 1}, {2, 0}}, 1, {1}}, "3 ", "1 "},
  };
  for (const example& e : examples) {
    EXPECT_EQ(test_support::subtree_sums_model(e.f).out, e.eager);
    EXPECT_EQ(test_support::subtree_sums_ondemand_model(e.f).out, e.ondemand);
  }
}

// Each program beside its model.
struct modelled_program {
  const char* name;
  std::string (*run)(int_stream::int_reader&, int_stream::int_writer&,
                     const int_stream::run_settings&);
  test_support::expected_run (*model)(const forest&);
};

const modelled_program modelled_programs[] = {
    {"subtree-sums", eager::run_subtree_sums, test_support::subtree_sums_model},
    {"subtree-sums-ondemand", ondemand::run_subtree_sums_ondemand,
     test_support::subtree_sums_ondemand_model},
};

TEST(Model, BothProgramsAnswerAsTheModelOfTheirRulesOnRandomForests) {
  // Every query is asked, whatever it reaches: where the model meets a
  // cycle, the program must refuse it there, keeping the answers before it
  // (subtree-sums-ondemand; subtree-sums refuses one that node 1 reaches
  // before any answer). Which node it names is the programs' own tests'
  // business.
  constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
  const forest_shape shapes[] = {
      {"a tree", 2, 30, -1000, 1000, 0, 0, 0, 0, 0},
      {"n of 0 and below: no weights, no pairs", -3, 0, 0, 0, 0, 0, 0, 0, 0},
      {"n of 1: no pairs", 1, 1, -1000, 1000, 0, 0, 0, 0, 0},
      {"children with several parents", 2, 30, -1000, 1000, 40, 0, 0, 0, 0},
      {"repeated pairs", 2, 30, -1000, 1000, 0, 30, 0, 0, 0},
      {"slots as parents and children", 2, 30, -1000, 1000, 10, 0, 25, 15, 0},
      {"cycles away from node 1", 3, 30, -1000, 1000, 10, 10, 0, 0, 40},
      {"sums of -1 and 0 asked for over and over", 2, 30, -1, 0, 30, 10, 10, 5, 20, 40},
      {"sums that wrap", 2, 30, lowest, highest, 40, 20, 0, 0, 0},
      {"everything at once", 2, 40, -1000, 1000, 25, 15, 15, 10, 30},
      {"no queries", -1, 12, -1000, 1000, 20, 10, 10, 10, 30, 0},
      {"a negative query count", -1, 12, -1000, 1000, 20, 10, 10, 10, 30, -3},
  };
  std::mt19937 random(20261221);
  for (const forest_shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    forest_maker maker(shape, random);
    int answered = 0;  // rounds where neither program met a cycle
    for (int round = 0; round < 300; ++round) {
      const forest f = maker.make();
      const std::string input = test_support::forest_text(f);
      bool cycle = false;
      for (const modelled_program& p : modelled_programs) {
        const test_support::expected_run expected = p.model(f);
        cycle = cycle || expected.cycle;
        const test_support::outcome got = test_support::run_on(p.run, input);
        ASSERT_EQ(got.out, expected.out) << p.name << " on\n" << input;
        if (expected.cycle)
          ASSERT_NE(got.failure.find("cycle"), std::string::npos)
              << p.name << " said \"" << got.failure << "\" on\n"
              << input;
        else
          ASSERT_EQ(got.failure, "") << p.name << " on\n" << input;
        // The same from a file, its queries shared by threads in chunks
        // of a few bytes: a cycle met before them, or by one, as one
        // thread meets it. (A round in three: the rest cost more than
        // they find.)
        if (round % 3 == 0) {
          const test_support::outcome shared = test_support::run_on_file(
              p.run, input, {.threads = 3, .chunk_size = static_cast<std::size_t>(1 + round % 9)});
          ASSERT_EQ(shared.out, got.out) << p.name << ", threads, on\n" << input;
          ASSERT_EQ(shared.failure, got.failure) << p.name << ", threads, on\n" << input;
        }
      }
      answered += cycle ? 0 : 1;
    }
    EXPECT_GT(answered, 100) << "too few rounds without a cycle to tell";
  }
}

}  // namespace
}  // namespace subtree_sums
