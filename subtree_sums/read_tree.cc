// SPDX-License-Identifier: MIT
#include "subtree_sums/read_tree.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "int_stream/int_reader.h"
#include "subtree_sums/node_messages.h"
#include "subtree_sums/node_table.h"

namespace subtree_sums {

using int_stream::read_status;

std::string read_tree(int_stream::int_reader& in, subtree_tables& tables) {
  std::int32_t n = 0;
  const read_status got_n = in.read_int(n);
  // Before the tables are touched at all, even their `used` flag: a huge
  // page can only back a stretch of memory that no ordinary page does yet.
  if (got_n == read_status::ok && n >= huge_pages_from && n <= max_node) prefer_huge_pages(tables);
  clear_tables(tables);
  tables.used = true;
  node_table& t = tables.forest;
  if (got_n != read_status::ok) return in.read_failure_message(got_n, "node count");
  if (n > max_node)
    return in.location(in.last_token_offset()) + "node count " + std::to_string(n) +
           " exceeds the limit of " + std::to_string(max_node);
  t.n = std::max(n, 0);

  std::string failure = in.read_values(
      n, [](std::int64_t k) { return "weight of node " + std::to_string(k + 1); },
      [&](std::int64_t first, std::span<const std::int32_t> weights, std::string&) {
        for (std::size_t i = 0; i < weights.size(); ++i) {
          const std::int64_t v = first + static_cast<std::int64_t>(i) + 1;
          t.sum[v] = weights[i];
        }
        return weights.size();  // every weight is taken
      });
  if (!failure.empty()) return failure;

  // Value 2i of the pairs is pair i's child, value 2i + 1 its parent. Any n
  // below 2, as low as -2147483648, has no pairs.
  const std::int32_t pairs = n >= 2 ? n - 1 : 0;
  auto pair_value = [](std::int64_t k) {
    return std::string(k % 2 == 0 ? "child" : "parent") + " of pair " + std::to_string(k / 2 + 1);
  };
  failure = in.read_values(
      2 * std::int64_t{pairs}, pair_value,
      [&](std::int64_t first, std::span<const std::int32_t> values, std::string& refusal) {
        for (std::size_t i = 0; i < values.size(); ++i) {
          const std::int64_t k = first + static_cast<std::int64_t>(i);
          if (!valid_node(values[i])) {
            refusal = pair_value(k) + ": " + node_range_message(values[i]);
            return i;
          }
          tables.room.pairs.values[k] = values[i];
        }
        return values.size();
      });
  if (!failure.empty()) return failure;
  group_children(t, tables.room.pairs, pairs);
  return {};
}

}  // namespace subtree_sums
