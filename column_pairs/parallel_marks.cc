// SPDX-License-Identifier: MIT
#include "column_pairs/parallel_marks.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "int_stream/byte_classes.h"

namespace column_pairs {

namespace {

// Which cells a stretch of marks names: each mark sets its cell, and the
// later of two marks of one list on a cell leaves it as the earlier did, so
// a list's marks are a set of cells. A byte a cell, so that naming one is
// a plain store; one more byte past the grid takes the marks outside it.
struct cell_set {
  std::array<std::uint8_t, grid_cells + 1> named{};

  void add(std::int64_t cell) { named[static_cast<std::size_t>(cell)] = 1; }
  void add(const std::uint8_t* other) {
    for (std::size_t c = 0; c < grid_cells; ++c) named[c] |= other[c];
  }
  bool holds(std::size_t cell) const { return named[cell] != 0; }
};

// The cell that a pair (row, column) names, and whether it lies in the
// grid: the rule is the flat position alone.
std::int64_t cell_of(std::int32_t row, std::int32_t column) {
  return std::int64_t{row} * grid_side + column;
}
bool in_grid(std::int64_t cell) { return static_cast<std::uint64_t>(cell) < grid_cells; }

// One chunk's values, as pairs of either parity: the pairs that start at
// its even values, and those that start at its odd ones, whose first value
// ends a pair that the chunk before began.
struct marked_chunk {
  std::int64_t count = 0;
  bool whole = false;  // whether every token was a value
  std::int32_t first = 0;
  std::int32_t last = 0;
  // By the parity of the pairs' first values, one after the other, each
  // with its byte past the grid, which a pair outside it names.
  static constexpr std::size_t set_size = grid_cells + 1;
  std::array<std::uint8_t, 2 * set_size> named{};

  const std::uint8_t* cells(std::size_t parity) const { return named.data() + parity * set_size; }
  bool outside(std::size_t parity) const { return cells(parity)[grid_cells] != 0; }
};

// Where the token that ends the values of `place` begins: before its
// whitespace, its digits and the sign before them, for a chunk whose every
// token is a value.
std::uint64_t last_token_start(int fd, int_stream::chunk_place place) {
  std::uint64_t at = place.end;
  bool digits = false;
  char piece[64];
  while (at > place.begin) {
    const std::size_t want =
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

struct marks_job {
  marks_job(int file, std::int64_t first_values, std::int64_t values, std::size_t slot_count)
      : fd(file), boundary(first_values), total(values), slots(slot_count) {}

  int fd;
  std::int64_t boundary;  // the first value of the second list
  std::int64_t total;     // the values of both lists
  std::vector<marked_chunk> slots;
  cell_set lists[2];                     // the cells of each list placed so far
  std::int64_t placed = 0;               // values taken
  std::int32_t row = 0;                  // where `placed` is odd, the row of the pair begun
  int_stream::chunk_place before{0, 0};  // the last chunk taken
  std::unique_ptr<int_stream::int_reader> again = std::make_unique<int_stream::int_reader>();

  static void work(void* self, std::size_t slot, int_stream::int_reader& in) {
    auto& job = *static_cast<marks_job*>(self);
    marked_chunk& c = job.slots[slot];
    c.count = 0;
    c.whole = false;
    c.named.fill(0);
    int_stream::value_run run;
    std::int32_t previous = 0;
    for (;;) {
      const int_stream::read_status s = read_run(in, run, int_stream::run_length);
      if (s == int_stream::read_status::end_of_input) break;
      if (s != int_stream::read_status::ok) return;
      const std::int32_t* v = run.data();
      const std::size_t size = run.size();
      std::size_t i = 0;
      if (c.count == 0) {
        c.first = v[0];
        previous = v[0];
        i = 1;
      }
      // Value k of the chunk (counted from 0) ends the pair that value
      // k - 1 begins, of parity (k - 1) % 2: two values a step, one pair
      // of each parity, each into its set. A pair outside the grid names
      // the byte past it.
      const auto parity =
          static_cast<std::size_t>((c.count + static_cast<std::int64_t>(i) + 1) % 2);
      std::uint8_t* const next = c.named.data() + parity * marked_chunk::set_size;
      std::uint8_t* const after = c.named.data() + (parity ^ 1) * marked_chunk::set_size;
      const auto mark = [](std::uint8_t* set, std::int32_t row, std::int32_t column) {
        std::uint32_t cell = 0;
        set[grid_cell(row, column, cell) ? cell : grid_cells] = 1;
      };
      for (; i + 1 < size; i += 2) {
        mark(next, previous, v[i]);
        mark(after, v[i], v[i + 1]);
        previous = v[i + 1];
      }
      if (i < size) {
        mark(next, previous, v[i]);
        previous = v[i];
      }
      c.count += static_cast<std::int64_t>(size);
    }
    c.last = previous;
    c.whole = true;
  }

  // Places the pair (row, column) that value `at` begins, in its list.
  bool place(std::int64_t at, std::int32_t r, std::int32_t column) {
    const std::int64_t cell = cell_of(r, column);
    if (!in_grid(cell)) return false;
    lists[at < boundary ? 0 : 1].add(cell);
    return true;
  }

  // Where one thread reads on from: the pair begun in the chunk before,
  // or this chunk's start.
  std::uint64_t pair_start(int_stream::chunk_place place) const {
    return placed % 2 == 0 ? place.begin : last_token_start(fd, before);
  }

  // The chunk in which the first list gives way to the second, its marks
  // placed in order, one list after the other; false where it holds a pair
  // outside the grid.
  bool place_across_lists(int_stream::chunk_place at) {
    open_range_reader(*again, fd, at.begin, at.end);
    int_stream::value_run run;
    std::int64_t k = placed;
    std::int32_t r = row;
    while (read_run(*again, run, int_stream::run_length) == int_stream::read_status::ok) {
      for (const std::int32_t v : run.values()) {
        if (k % 2 == 0) {
          r = v;
        } else if (!place(k - 1, r, v)) {
          return false;
        }
        ++k;
      }
    }
    row = r;
    return true;
  }

  static std::optional<std::uint64_t> take(void* self, std::size_t slot,
                                           int_stream::chunk_place at) {
    auto& job = *static_cast<marks_job*>(self);
    const marked_chunk& c = job.slots[slot];
    if (c.whole && c.count == 0) return std::nullopt;  // whitespace alone
    const std::size_t parity = static_cast<std::size_t>(job.placed % 2);
    // The chunk that ends the marks, or holds what they cannot take, is
    // read again by one thread, from the start of the pair it is in.
    if (!c.whole || c.outside(parity) || job.placed + c.count >= job.total)
      return job.pair_start(at);
    if (job.placed < job.boundary && job.placed + c.count > job.boundary) {
      if (!job.place_across_lists(at)) return job.pair_start(at);
    } else {
      if (parity == 1 && !job.place(job.placed - 1, job.row, c.first)) return job.pair_start(at);
      job.lists[job.placed < job.boundary ? 0 : 1].add(c.cells(parity));
      job.row = c.last;
    }
    job.placed += c.count;
    job.before = at;
    return std::nullopt;
  }
};

}  // namespace

std::int64_t place_marks_in_chunks(int_stream::int_reader& in, int_stream::chunk_threads& threads,
                                   const int_stream::chunk_plan& plan, grid& g,
                                   std::int32_t first_marks, std::int32_t second_marks) {
  const std::int64_t first_values = 2 * std::int64_t{std::max(first_marks, 0)};
  marks_job job(plan.fd, first_values, first_values + 2 * std::int64_t{std::max(second_marks, 0)},
                int_stream::chunk_slots(plan.threads));
  const std::uint64_t resume =
      int_stream::run_chunks(threads, plan, {&job, &marks_job::work, &marks_job::take});
  // A pair begun in the last chunk taken is read again with its column.
  std::int64_t placed = job.placed;
  std::uint64_t from = resume;
  if (placed % 2 == 1) {
    --placed;
    if (resume == plan.end) from = last_token_start(plan.fd, job.before);
  }
  int_stream::resume_at(in, from);
  // The second list's marks over the first's, as one thread places them.
  for (std::size_t cell = 0; cell < grid_cells; ++cell) {
    if (job.lists[1].holds(cell)) {
      g.cells[cell] = 2;
    } else if (job.lists[0].holds(cell)) {
      g.cells[cell] = 1;
    }
  }
  return placed;
}

}  // namespace column_pairs
