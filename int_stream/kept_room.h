// SPDX-License-Identifier: MIT
// Room that a job's threads write into, kept for the next job of the
// process instead of given back as the job ends.
#pragma once

#include <cstddef>
#include <memory>

namespace int_stream {

// Giving back memory that many threads have touched, while they live,
// stops each of them to flush its view of the memory; the process's end
// gives it all back at once. So a job's room is kept: the next job in the
// same process (a test's next run) reuses it, or replaces it where it
// needs more. Only one job uses a room at a time.
template <class T>
class kept_room {
 public:
  // Room for at least `count` values, default-initialized where new.
  T* get(std::size_t count) {
    if (count > size_) {
      room_ = std::make_unique_for_overwrite<T[]>(count);
      size_ = count;
    }
    return room_.get();
  }

 private:
  std::unique_ptr<T[]> room_;
  std::size_t size_ = 0;
};

// The room of T kept for the jobs of one kind, made on first use and never
// destroyed: the process's end takes it back.
template <class Kind, class T>
kept_room<T>& room_for() {
  static kept_room<T>* const room = new kept_room<T>;
  return *room;
}

}  // namespace int_stream
