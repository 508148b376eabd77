// SPDX-License-Identifier: MIT
// A count that one thread sleeps on until others move it on.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "int_stream/store_before_loads.h"

namespace int_stream {

// Moving the count on costs an atomic add, and a lock and a wake-up only
// where its thread sleeps; looking at it costs a load. One thread sleeps
// on it at a time.
class wake_count {
 public:
  std::uint32_t seen() const { return count_.load(std::memory_order_acquire); }

  // Moves the count on, waking the thread that sleeps on it, if one does.
  void move_on() {
    count_.fetch_add(1, std::memory_order_seq_cst);
    // Either the sleeper has said so by now, or it will find the count moved.
    if (sleeping_.load(std::memory_order_seq_cst)) {
      const std::lock_guard<std::mutex> held(lock_);
      wake_.notify_one();
    }
  }

  // Sleeps while the count is still `seen`.
  void sleep_while(std::uint32_t seen) {
    std::unique_lock<std::mutex> held(lock_);
    store_before_loads(sleeping_, true);
    while (count_.load(std::memory_order_seq_cst) == seen) wake_.wait(held);
    sleeping_.store(false, std::memory_order_relaxed);
  }

 private:
  std::atomic<std::uint32_t> count_{0};
  std::atomic<bool> sleeping_{false};
  std::mutex lock_;
  std::condition_variable wake_;
};

}  // namespace int_stream
