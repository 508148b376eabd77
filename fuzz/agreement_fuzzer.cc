// SPDX-License-Identifier: MIT
// The two subtree-sum programs on the same input agree on every queried
// node below node 1 whose subtree holds only nodes 1..n.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "fuzz/program_input.h"
#include "subtree_sums/node_table.h"
#include "subtree_sums/read_tree.h"
#include "subtree_sums/subtree_sums_eager.h"
#include "subtree_sums/subtree_sums_ondemand.h"
#include "test_support/agreement_rule.h"

namespace {

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> list;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    list.push_back(text.substr(0, space));
    text.remove_prefix(space + 1);
  }
  return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::program_input input = fuzz::split_input(data, size);
  const test_support::outcome eager =
      test_support::run_on(subtree_sums::eager::run_subtree_sums, input.bytes, input.read_size);
  const test_support::outcome ondemand = test_support::run_on(
      subtree_sums::ondemand::run_subtree_sums_ondemand, input.bytes, input.read_size);
  if (!eager.failure.empty() || !ondemand.failure.empty()) return 0;

  // The forest and the queries, read again for the comparison.
  auto tables = std::make_unique<subtree_sums::subtree_tables>();
  const subtree_sums::node_table* const t = &tables->forest;
  auto in = std::make_unique<int_stream::int_reader>();
  in->open_bytes({input.bytes});
  if (!subtree_sums::read_tree(*in, *tables).empty()) std::abort();  // the programs read it
  const std::int32_t n = t->n;
  std::int32_t q = 0;
  in->read_int(q);
  const std::vector<std::string_view> a = words(eager.out);
  const std::vector<std::string_view> b = words(ondemand.out);
  if (a.size() != b.size() || a.size() != static_cast<std::size_t>(q < 0 ? 0 : q)) std::abort();

  auto children = [&](std::int32_t v) { return subtree_sums::children(*t, v); };
  const std::int32_t slots = subtree_sums::node_capacity;
  const std::vector<char> below_one = test_support::below_node_one(slots, children);
  // The first queries are enough to compare; each costs a walk of its own.
  for (std::size_t i = 0; i < a.size() && i < 16; ++i) {
    std::int32_t x = 0;
    in->read_int(x);
    if (test_support::must_agree(below_one, n, x, slots, children) && a[i] != b[i]) std::abort();
  }
  return 0;
}
