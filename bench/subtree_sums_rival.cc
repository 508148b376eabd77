// SPDX-License-Identifier: MIT
// The strongest hand-written rival of the subtree-sum programs: the whole
// input read at once, a hand-rolled scan, the forest in compressed rows
// filled by a counting sort, each node summed once with an explicit stack,
// and the answers formatted with std::to_chars into one buffer written at
// the end. Built as subtree-sums-rival and, with ONDEMAND, as
// subtree-sums-ondemand-rival. For well-formed input only.
#include <charconv>
#include <cstdint>
#include <utility>
#include <vector>

#include "bench/rival_input.h"

namespace {

constexpr std::int32_t slots = 100005;

struct forest {
  std::int32_t n = 0;
  std::vector<std::int32_t> weight = std::vector<std::int32_t>(slots);
  std::vector<std::uint32_t> sum = std::vector<std::uint32_t>(slots);
  std::vector<char> done = std::vector<char>(slots);
  std::vector<std::uint32_t> first = std::vector<std::uint32_t>(slots + 1);
  std::vector<std::int32_t> kids;
};

// Whether `v` counts as summed before any walk: a slot outside 1..n does in
// the on-demand program, with sum 0.
bool known(const forest& f, std::int32_t v) {
#ifdef ONDEMAND
  return f.done[static_cast<std::size_t>(v)] != 0 || v < 1 || v > f.n;
#else
  (void)f;
  (void)v;
  return false;
#endif
}

void sum_below(forest& f, std::int32_t root,
               std::vector<std::pair<std::int32_t, std::uint32_t>>& stack) {
  auto at = [](std::int32_t v) { return static_cast<std::size_t>(v); };
  f.done[at(root)] = 1;
  f.sum[at(root)] = static_cast<std::uint32_t>(f.weight[at(root)]);
  stack.assign(1, {root, f.first[at(root)]});
  while (!stack.empty()) {
    auto& [v, next] = stack.back();
    if (next < f.first[at(v) + 1]) {
      const std::int32_t c = f.kids[next++];
      if (f.done[at(c)] != 0 || known(f, c)) {
        f.sum[at(v)] += f.sum[at(c)];
      } else {
        f.done[at(c)] = 1;
        f.sum[at(c)] = static_cast<std::uint32_t>(f.weight[at(c)]);
        stack.emplace_back(c, f.first[at(c)]);
      }
      continue;
    }
    const std::uint32_t s = f.sum[at(v)];
    stack.pop_back();
    if (!stack.empty()) f.sum[at(stack.back().first)] += s;
  }
}

}  // namespace

int main() {
  const std::vector<char> text = rival::read_all_input();
  const char* p = text.data();
  forest f;
  f.n = rival::next_int(p);
  for (std::int32_t v = 1; v <= f.n; ++v)
    f.weight[static_cast<std::size_t>(v)] = rival::next_int(p);
  const std::int32_t pairs = f.n > 1 ? f.n - 1 : 0;
  std::vector<std::int32_t> child(static_cast<std::size_t>(pairs));
  std::vector<std::int32_t> parent(static_cast<std::size_t>(pairs));
  for (std::int32_t i = 0; i < pairs; ++i) {
    child[static_cast<std::size_t>(i)] = rival::next_int(p);
    parent[static_cast<std::size_t>(i)] = rival::next_int(p);
  }
  for (std::int32_t pa : parent) ++f.first[static_cast<std::size_t>(pa) + 1];
  for (std::size_t v = 1; v <= slots; ++v) f.first[v] += f.first[v - 1];
  f.kids.resize(static_cast<std::size_t>(pairs));
  std::vector<std::uint32_t> fill(f.first.begin(), f.first.end() - 1);
  for (std::int32_t i = 0; i < pairs; ++i)
    f.kids[fill[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])]++] =
        child[static_cast<std::size_t>(i)];

  std::vector<std::pair<std::int32_t, std::uint32_t>> stack;
  // Nodes 1..n start at -1, every other slot at 0.
  for (std::int32_t v = 1; v <= f.n; ++v) f.sum[static_cast<std::size_t>(v)] = 0xFFFFFFFFU;
#ifndef ONDEMAND
  sum_below(f, 1, stack);
#endif
  const std::int32_t q = rival::next_int(p);
  std::vector<char> out;
  out.reserve(q > 0 ? static_cast<std::size_t>(q) * 12 : 0);
  char digits[16];  // room for "-2147483648" and the space
  for (std::int32_t i = 0; i < q; ++i) {
    const std::int32_t x = rival::next_int(p);
#ifdef ONDEMAND
    if (!known(f, x)) sum_below(f, x, stack);
#endif
    char* end = std::to_chars(digits, digits + 11,
                              static_cast<std::int32_t>(f.sum[static_cast<std::size_t>(x)]))
                    .ptr;
    *end++ = ' ';
    out.insert(out.end(), digits, end);
  }
  return rival::write_all_output(out);
}
