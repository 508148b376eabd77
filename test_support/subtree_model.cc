// SPDX-License-Identifier: MIT
#include "test_support/subtree_model.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace test_support {

namespace {

// Subtree sums by recursion: a node's weight plus the sum of each child,
// once for every pair that names it, in 32-bit wrapping arithmetic. Each
// sum is kept once found: a node's sum is the same however often it is
// asked for, so keeping it changes nothing but the time (and a program
// that computes a sum of -1 again, as not yet known, finds the same).
class subtree_sums {
 public:
  // With `slots_have_children`, slot 0 and the slots above n count their
  // children; without, they count as 0 and their children are not looked
  // at.
  subtree_sums(const forest& f, bool slots_have_children)
      : f_(f), slots_have_children_(slots_have_children) {
    for (auto [child, parent] : f.pairs) children_[parent].push_back(child);
  }

  // The sum below v, or nothing where v reaches a cycle.
  std::optional<std::uint32_t> sum(std::int32_t v) {
    if (!is_node(v) && !slots_have_children_) return 0;
    if (const auto known = sums_.find(v); known != sums_.end()) return known->second;
    if (!on_path_.insert(v).second) return std::nullopt;  // v lies below itself
    std::uint32_t total = is_node(v) ? static_cast<std::uint32_t>(f_.weights[index(v)]) : 0;
    if (const auto list = children_.find(v); list != children_.end()) {
      for (std::int32_t child : list->second) {
        const std::optional<std::uint32_t> below = sum(child);
        if (!below) return std::nullopt;
        total += *below;
      }
    }
    on_path_.erase(v);
    sums_[v] = total;
    return total;
  }

  // Whether `from` reaches v through child lists (every node reaches
  // itself), slot 0 and slots above n passing on to their children.
  bool reaches(std::int32_t from, std::int32_t v) const {
    std::set<std::int32_t> seen{from};
    std::vector<std::int32_t> todo{from};
    while (!todo.empty()) {
      const std::int32_t u = todo.back();
      todo.pop_back();
      if (u == v) return true;
      if (const auto list = children_.find(u); list != children_.end()) {
        for (std::int32_t child : list->second)
          if (seen.insert(child).second) todo.push_back(child);
      }
    }
    return false;
  }

  bool is_node(std::int32_t v) const { return v >= 1 && v <= f_.n; }

 private:
  static std::size_t index(std::int32_t v) { return static_cast<std::size_t>(v - 1); }

  const forest& f_;
  bool slots_have_children_;
  std::map<std::int32_t, std::vector<std::int32_t>> children_;
  std::map<std::int32_t, std::uint32_t> sums_;
  std::set<std::int32_t> on_path_;
};

void put(std::string& out, std::int64_t answer) {
  out += std::to_string(answer);
  out += ' ';
}

}  // namespace

expected_run subtree_sums_model(const forest& f) {
  subtree_sums sums(f, true);
  expected_run run;
  if (!sums.sum(1)) {
    run.cycle = true;
    return run;
  }
  for (std::int32_t x : f.queries) {
    if (sums.reaches(1, x))
      put(run.out, static_cast<std::int32_t>(*sums.sum(x)));
    else
      put(run.out, sums.is_node(x) ? -1 : 0);
  }
  return run;
}

expected_run subtree_sums_ondemand_model(const forest& f) {
  subtree_sums sums(f, false);
  expected_run run;
  for (std::int32_t x : f.queries) {
    const std::optional<std::uint32_t> sum = sums.sum(x);
    if (!sum) {
      run.cycle = true;
      return run;
    }
    put(run.out, static_cast<std::int32_t>(*sum));
  }
  return run;
}

}  // namespace test_support
