// SPDX-License-Identifier: MIT
#include "int_stream/store_before_loads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace int_stream {
namespace {

TEST(StoreBeforeLoads, NoLaterLoadPassesIt) {
  // Each of two threads raises its own flag of a round, then looks at the
  // other's: in every round at least one must see the other's flag
  // raised. The two meet before each round, so that they race within it.
  // Where a load may pass the store (a release store, or a sequentially
  // consistent one under qemu's ARM emulation on x86) both see the flags
  // lowered in some of the rounds.
  constexpr int rounds = 50000;
  auto flags = std::make_unique<std::atomic<int>[][2]>(rounds);
  auto saw = std::make_unique<int[][2]>(rounds);
  std::atomic<int> arrived{0};
  auto side = [&](int me) {
    for (int r = 0; r < rounds; ++r) {
      arrived.fetch_add(1);
      // Spins while the other is running, and yields where it is not.
      for (int spins = 0; arrived.load() < 2 * (r + 1); ++spins)
        if (spins > 1000) std::this_thread::yield();
      store_before_loads(flags[r][me], 1);
      saw[r][me] = flags[r][1 - me].load(std::memory_order_seq_cst);
    }
  };
  std::thread other(side, 1);
  side(0);
  other.join();
  int neither = 0;
  for (int r = 0; r < rounds; ++r) neither += saw[r][0] == 0 && saw[r][1] == 0 ? 1 : 0;
  EXPECT_EQ(neither, 0) << "rounds where neither thread saw the other's flag, of " << rounds;
}

}  // namespace
}  // namespace int_stream
