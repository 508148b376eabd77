// SPDX-License-Identifier: MIT
#include "column_pairs/parallel_marks.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "int_stream/byte_classes.h"
#include "int_stream/kept_room.h"

namespace column_pairs {

namespace {

// Which cells a list's marks name: each mark sets its cell, and the later
// of two marks of one list on a cell leaves it as the earlier did, so a
// list's marks are a set of cells, gathered in any order. A byte a cell, so
// that naming one is a plain store.
struct cell_set {
  std::array<std::uint8_t, grid_cells> named;  // unset where default-initialized

  void add(const cell_set& other) {
    for (std::size_t c = 0; c < grid_cells; ++c) named[c] |= other.named[c];
  }
  bool holds(std::size_t cell) const { return named[cell] != 0; }
};

// One chunk's values, as its work reads them, and what its take learns of
// them: how many values of the lists came before, the row of a pair that
// the chunk before began, and where that chunk lies.
struct marked_chunk {
  // The first `count` values, as bytes in the job's room while every one
  // of them lies from 0 to 255, as marks inside the grid do, and as 32-bit
  // values in `wide` once one does not (or the room is full): bytes keep a
  // thread's slots in its own cache, beside the block it reads.
  std::uint8_t* bytes = nullptr;
  std::size_t room = 0;
  bool is_wide = false;
  std::vector<std::int32_t> wide;
  std::size_t count = 0;
  bool whole = false;  // whether every token was a value
  std::int64_t placed = 0;
  std::int32_t row = 0;
  int_stream::chunk_place place{0, 0};
  int_stream::chunk_place before{0, 0};
  std::uint64_t index = 0;  // the chunk's place in the order of takes

  void clear() {
    count = 0;
    is_wide = false;
    wide.clear();
  }

  // Keeps the `got` values of `run` after those kept.
  void keep(const std::int32_t* run, std::size_t got) {
    if (!is_wide) {
      std::uint32_t high = 0;  // the values' bits or'ed: above 255 where one is
      for (std::size_t j = 0; j < got; ++j) high |= static_cast<std::uint32_t>(run[j]);
      if (high <= 255 && count + got <= room) {
        // Through a local: a byte's store could otherwise change any field.
        std::uint8_t* const to = bytes + count;
        for (std::size_t j = 0; j < got; ++j) to[j] = static_cast<std::uint8_t>(run[j]);
        count += got;
        return;
      }
      wide.assign(bytes, bytes + count);
      is_wide = true;
    }
    wide.insert(wide.end(), run, run + got);
    count += got;
  }

  std::int32_t last() const { return is_wide ? wide.back() : std::int32_t{bytes[count - 1]}; }
};

// Where the token that ends the values of `place` begins: before its
// whitespace, its digits and the sign before them, for a chunk whose every
// token is a value.
std::uint64_t last_token_start(int fd, int_stream::chunk_place place) {
  std::uint64_t at = place.end;
  bool digits = false;
  char piece[64];
  while (at > place.begin) {
    const auto want =
        static_cast<std::size_t>(std::min<std::uint64_t>(at - place.begin, sizeof piece));
    const ssize_t got = ::pread(fd, piece, want, static_cast<off_t>(at - want));
    if (got < 0 && errno == EINTR) continue;
    if (got != static_cast<ssize_t>(want)) return place.begin;
    for (std::size_t i = want; i-- > 0;) {
      const auto c = static_cast<unsigned char>(piece[i]);
      if (!digits && int_stream::is_whitespace_byte(c)) {
        --at;
        continue;
      }
      if (int_stream::is_digit_byte(c)) {
        digits = true;
        --at;
        continue;
      }
      return int_stream::is_sign_byte(c) ? at - 1 : at;
    }
  }
  return at;
}

// The marks of both lists gathered by the threads: each chunk's values read
// by one thread; then, once the takes have said how many values came before
// it (and so which of them are rows, and which list each pair is in), its
// pairs placed by any thread into that thread's own sets; the sets of all
// threads joined at the end. A pair outside the grid stops the marks, at
// the first such chunk: one thread reads on from its pair.
struct marks_job {
  marks_job(int file, std::int64_t first_values, std::int64_t values, unsigned threads,
            std::size_t chunk_size)
      : fd(file),
        boundary(first_values),
        total(values),
        slots(int_stream::chunk_slots(threads)),
        sets(int_stream::room_for<marks_job, thread_sets>().get(threads)) {
    for (unsigned t = 0; t < threads; ++t) sets[t].cleared = false;
    // A chunk's tokens take two bytes each at the least: room for them all,
    // but where a long token stretches a chunk. One room for every slot,
    // untouched until a thread reads into it, and kept for the process's
    // next job, as are the threads' sets.
    const std::size_t each = chunk_size / 2 + int_stream::run_length;
    std::uint8_t* room = int_stream::room_for<marks_job, std::uint8_t>().get(each * slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
      slots[i].bytes = room + i * each;
      slots[i].room = each;
    }
  }

  int fd;
  std::int64_t boundary;  // the first value of the second list
  std::int64_t total;     // the values of both lists
  std::vector<marked_chunk> slots;
  // Each thread's sets, by list, cleared by the thread as it first places
  // a pair: so that no thread waits for the pages of all of them.
  struct thread_sets {
    std::array<cell_set, 2> lists;
    bool cleared;
  };
  thread_sets* sets;                     // kept for the process's next job
  std::int64_t placed = 0;               // values taken
  std::int32_t row = 0;                  // where `placed` is odd, the row of the pair begun
  int_stream::chunk_place before{0, 0};  // the last chunk taken
  std::uint64_t takes = 0;
  // The first chunk, in the order of takes, that holds a pair outside the
  // grid: where one thread reads on, and the values before it.
  std::mutex outside_lock;
  std::optional<std::uint64_t> outside_index;
  std::uint64_t outside_at = 0;
  std::int64_t outside_placed = 0;

  static void work(void* self, std::size_t slot, int_stream::int_reader& in) {
    marked_chunk& c = static_cast<marks_job*>(self)->slots[slot];
    c.whole = false;
    c.clear();
    std::int32_t run[int_stream::run_length];
    for (;;) {
      std::size_t got = 0;
      const int_stream::read_status s = in.read_run_into(run, int_stream::run_length, got);
      if (s == int_stream::read_status::end_of_input) break;
      if (s != int_stream::read_status::ok) return;
      c.keep(run, got);
    }
    c.whole = true;
  }

  // Where one thread reads on from, for a chunk at `at` with `placed`
  // values before it: the pair begun in the chunk before, or its start.
  std::uint64_t pair_start(std::int64_t values_before, int_stream::chunk_place at,
                           int_stream::chunk_place chunk_before) const {
    return values_before % 2 == 0 ? at.begin : last_token_start(fd, chunk_before);
  }

  static std::optional<std::uint64_t> take(void* self, std::size_t slot,
                                           int_stream::chunk_place at) {
    auto& job = *static_cast<marks_job*>(self);
    marked_chunk& c = job.slots[slot];
    const auto count = static_cast<std::int64_t>(c.count);
    // The chunk that ends the marks, or holds a token that is no value,
    // is read again by one thread, from the start of the pair it is in.
    if (!c.whole || job.placed + count >= job.total)
      return job.pair_start(job.placed, at, job.before);
    c.placed = job.placed;
    c.row = job.row;
    c.place = at;
    c.before = job.before;
    c.index = job.takes++;
    if (count == 0) return std::nullopt;  // whitespace alone
    job.placed += count;
    job.row = c.last();
    job.before = at;
    return std::nullopt;
  }

  // Places the chunk's pairs, each in its list, into thread `thread`'s
  // sets. Value k of the lists (counted from 0) is a row where k is even;
  // the chunk's first value ends the pair that the row taken before begins
  // where `placed` is odd. A pair outside the grid is noted, not placed,
  // and stops the marks.
  static bool finish(void* self, std::size_t slot, unsigned thread) {
    auto& job = *static_cast<marks_job*>(self);
    const marked_chunk& c = job.slots[slot];
    if (c.count == 0) return false;
    thread_sets& mine = job.sets[thread];
    if (!mine.cleared) {
      mine.lists = {};
      mine.cleared = true;
    }
    if (job.place_pairs(c, mine.lists)) return false;
    const std::lock_guard<std::mutex> held(job.outside_lock);
    if (!job.outside_index || c.index < *job.outside_index) {
      job.outside_index = c.index;
      job.outside_at = job.pair_start(c.placed, c.place, c.before);
      job.outside_placed = c.placed - c.placed % 2;
    }
    return true;
  }

  // finish's placing; false at a pair outside the grid.
  bool place_pairs(const marked_chunk& c, std::array<cell_set, 2>& sets) const {
    return c.is_wide ? place_pairs(c, c.wide.data(), sets) : place_pairs(c, c.bytes, sets);
  }
  template <class Value>
  bool place_pairs(const marked_chunk& c, const Value* v, std::array<cell_set, 2>& sets) const {
    const std::size_t size = c.count;
    std::int64_t k = c.placed;  // the list value that v[i] is
    std::size_t i = 0;
    std::uint32_t cell = 0;
    if (k % 2 == 1) {
      if (!grid_cell(c.row, std::int32_t{v[0]}, cell)) return false;
      sets[k - 1 < boundary ? 0 : 1].named[cell] = 1;
      i = 1;
      ++k;
    }
    while (i + 1 < size) {
      const std::size_t list = k < boundary ? 0 : 1;
      const std::int64_t list_end = list == 0 ? boundary : total;
      // k and list_end are even, and no chunk taken reaches the lists' end.
      const std::size_t pairs =
          std::min<std::size_t>((size - i) / 2, static_cast<std::size_t>(list_end - k) / 2);
      if (mark_cells(v + i, pairs, sets[list].named.data(), std::uint8_t{1}) < pairs) return false;
      i += 2 * pairs;
      k += 2 * static_cast<std::int64_t>(pairs);
    }
    return true;
  }
};
}  // namespace

std::int64_t place_marks_in_chunks(int_stream::int_reader& in, int_stream::chunk_threads& threads,
                                   const int_stream::chunk_plan& plan, grid& g,
                                   std::int32_t first_marks, std::int32_t second_marks) {
  const std::int64_t first_values = 2 * std::int64_t{std::max(first_marks, 0)};
  marks_job job(plan.fd, first_values, first_values + 2 * std::int64_t{std::max(second_marks, 0)},
                plan.threads, plan.chunk_size);
  const std::uint64_t resume = int_stream::run_chunks(
      threads, plan, {&job, &marks_job::work, &marks_job::take, &marks_job::finish});
  std::int64_t placed = job.placed;
  std::uint64_t from = resume;
  if (job.outside_index && job.outside_at <= resume) {
    // One thread reads on from the first pair outside the grid's chunk.
    from = job.outside_at;
    placed = job.outside_placed;
  } else if (placed % 2 == 1) {
    // A pair begun in the last chunk taken is read again with its column.
    --placed;
    if (resume == plan.end) from = last_token_start(plan.fd, job.before);
  }
  in.resume_at(from);
  // The second list's marks over the first's, as one thread places them.
  cell_set first{};
  cell_set second{};
  for (unsigned t = 0; t < plan.threads; ++t) {
    if (!job.sets[t].cleared) continue;
    first.add(job.sets[t].lists[0]);
    second.add(job.sets[t].lists[1]);
  }
  for (std::size_t cell = 0; cell < grid_cells; ++cell) {
    if (second.holds(cell)) {
      g.cells[cell] = 2;
    } else if (first.holds(cell)) {
      g.cells[cell] = 1;
    }
  }
  return placed;
}

}  // namespace column_pairs
