// SPDX-License-Identifier: MIT
// A store that no later load of the same thread can pass: one side of the
// handshakes where each of two threads stores a flag and then looks at the
// other's, and one of them must see the other's store.
#pragma once

#include <atomic>

namespace int_stream {

// Stores `value` into `a` so that every load this thread makes afterwards,
// of any variable, comes after it in the one order of sequentially
// consistent operations. A sequentially consistent store promises as much,
// but it is kept as an exchange: a read-modify-write is a full barrier on
// every processor and emulator the programs run on, whereas qemu's
// translation of ARM code for x86 hosts lets a load-acquire pass an
// earlier store-release, and a sleeper then missed its wake-up.
template <class T>
void store_before_loads(std::atomic<T>& a, T value) {
  a.exchange(value, std::memory_order_seq_cst);
}

}  // namespace int_stream
