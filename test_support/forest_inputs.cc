// SPDX-License-Identifier: MIT
#include "test_support/forest_inputs.h"

namespace test_support {

// Builds whole inputs as text in the order the programs read them: n, the weights, the pairs as
// child then parent, then the queries. The chain and ladder builders derive n and the pairs
// themselves and end with query_text, while forest_text writes the fields it is given.
std::string query_text(const std::vector<std::int32_t>& queries) {
  std::string text = std::to_string(queries.size());
  for (std::int32_t x : queries) {
    text += ' ';
    text += std::to_string(x);
  }
  text += '\n';
  return text;
}

std::string forest_text(const forest& f) {
  std::string text = std::to_string(f.n) + "\n";
  for (std::int32_t w : f.weights) text += std::to_string(w) + " ";
  text += "\n";
  for (auto [child, parent] : f.pairs) {
    text += std::to_string(child);
    text += ' ';
    text += std::to_string(parent);
    text += '\n';
  }
  // Written from f.q, not from queries.size(), so a negative count can stand as given.
  text += std::to_string(f.q);
  for (std::int32_t x : f.queries) {
    text += ' ';
    text += std::to_string(x);
  }
  text += '\n';
  return text;
}

std::string chain_input(const std::vector<std::int32_t>& weights,
                        const std::vector<std::int32_t>& queries) {
  const auto n = static_cast<std::int32_t>(weights.size());
  std::string text = std::to_string(n) + "\n";
  for (std::int32_t w : weights) text += std::to_string(w) + " ";
  text += "\n";
  for (std::int32_t v = 2; v <= n; ++v)
    text += std::to_string(v) + " " + std::to_string(v - 1) + "\n";
  return text + query_text(queries);
}

std::string ladder_input(std::int32_t levels, const std::vector<std::int32_t>& queries) {
  // Each level but the last uses two pairs, and a forest of n nodes has
  // n - 1 pairs.
  const std::int32_t n = 2 * (levels - 1) + 1;
  std::string text = std::to_string(n) + "\n";
  // For levels = 3, n is 5: nodes 1 to 3 weigh 1, nodes 4 and 5 weigh 0.
  for (std::int32_t v = 1; v <= n; ++v) text += v <= levels ? "1 " : "0 ";
  text += "\n";
  for (std::int32_t v = 1; v < levels; ++v) {
    const std::string pair = std::to_string(v + 1) + " " + std::to_string(v) + "\n";
    text += pair + pair;
  }
  return text + query_text(queries);
}

std::vector<std::int32_t> ladder_sums(std::int32_t levels) {
  std::vector<std::int32_t> sums(static_cast<std::size_t>(levels));
  // Unsigned, because it wraps modulo 2^32 where signed overflow would be undefined.
  std::uint32_t below = 0;
  for (std::int32_t v = levels; v >= 1; --v) {
    // The node's own 1 plus its child's sum counted twice: levels = 3 gives 1, 3, 7 for nodes 3,
    // 2, 1.
    below = 1 + (v == levels ? 0 : 2 * below);
    sums[static_cast<std::size_t>(v - 1)] = static_cast<std::int32_t>(below);
  }
  return sums;
}

}  // namespace test_support
