// SPDX-License-Identifier: MIT
#include "subtree_sums/node_messages.h"

#include "subtree_sums/node_table.h"

namespace subtree_sums {

// Formats refused nodes as bare message text, leaving the checks and any query number to callers.
std::string node_range_message(std::int32_t v) {
  // The bound comes from max_node, so the text follows node_capacity.
  return "node " + std::to_string(v) + " lies outside 0 through " + std::to_string(max_node);
}

std::string cycle_message(std::int32_t v) {
  return "node " + std::to_string(v) + " lies on a cycle";
}

}  // namespace subtree_sums
