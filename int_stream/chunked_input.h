// SPDX-License-Identifier: MIT
// The rest of a large regular file read by many threads at once: cut into
// chunks at whitespace, each chunk's values read and worked on by one
// thread, and what was made of each chunk taken in the chunks' order, one
// at a time, while later chunks are worked on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "int_stream/int_reader.h"
#include "int_stream/run_settings.h"

namespace int_stream {

// The bytes [begin, end) of file `fd`, to be cut into chunks of
// `chunk_size` bytes (at least 1) and shared by `threads` threads, the
// caller's own among them.
struct chunk_plan {
  int fd;
  std::uint64_t begin;
  std::uint64_t end;
  std::size_t chunk_size;
  unsigned threads;
};

// Where a chunk's bytes lie in the file. Chunk i holds the tokens that
// start from the first whitespace byte at or after begin + i * chunk_size
// (the first chunk from the plan's begin) up to the first whitespace byte
// at or after where the next chunk's bytes would start: so no token is cut
// in two, and a chunk whose bytes hold no whitespace holds nothing
// (begin == end), its tokens going to the chunk before.
struct chunk_place {
  std::uint64_t begin;
  std::uint64_t end;
};

std::uint64_t chunk_count(const chunk_plan& plan);
chunk_place place_of_chunk(const chunk_plan& plan, std::uint64_t i);

// The least share of a file that the default number of threads gives each
// thread: a file of a few chunks costs no more than one thread's reading.
inline constexpr std::uint64_t bytes_per_default_thread = std::uint64_t{8} << 20;

// The plan for the rest of what `in` reads, where `in` reads a regular file
// whose rest holds more than one chunk and more than one thread would share
// it: settings.threads of them, or where that is 0, usable_cpus() but no
// more than one for every bytes_per_default_thread left. Otherwise nothing,
// and one thread reads on as ever.
std::optional<chunk_plan> plan_chunks(const int_reader& in, const run_settings& settings);

// The result slots that a job over `threads` threads gives room for: a
// few for each thread, which it reuses, so that its results stay in its
// cache, and which bound the memory that a run takes.
inline constexpr std::size_t slots_per_thread = 4;
inline std::size_t chunk_slots(unsigned threads) { return std::size_t{threads} * slots_per_thread; }

// A job over the chunks, type-erased: work(self, slot, reader) reads one
// chunk's values from `reader`, a reader of the chunk's bytes alone, and
// keeps what it made of them in result slot `slot` (below chunk_slots);
// take(self, slot, place) takes that result, in the chunks' order and one
// at a time, and returns nothing to go on, or the file offset from which
// one thread must read on instead. Where `finish` is not null, each slot
// taken without a stop is then finished, by any thread, `thread` its
// number below plan.threads: what can be done with a chunk only once the
// chunks before it are taken, but needs no order. finish returns whether
// the chunks must stop being taken. Work and finishing on different slots
// may run at once; a slot's work ends before it is taken, and its taking
// before it is finished.
struct chunk_job {
  void* self;
  void (*work)(void* self, std::size_t slot, int_reader& reader);
  std::optional<std::uint64_t> (*take)(void* self, std::size_t slot, chunk_place place);
  bool (*finish)(void* self, std::size_t slot, unsigned thread) = nullptr;
};

struct chunk_run;

// The threads that share a file's chunks: the caller's, and helpers from
// one pool for the whole process, started as the first program run that
// may share its input begins (so that they are running by the time the
// values to share come), and kept, asleep between jobs, until the process
// ends. Later runs, in-process, reuse them and start only those they lack.
// Nothing is joined or given back as a run ends: every thread and the
// memory they touched go at once with the process, where giving them back
// one by one while the others live stops every thread to flush its view
// of the memory. A job wakes the first helper, and each woken one the next
// two: so no thread waits for all the others to be woken. One job runs at
// a time in a process.
class chunk_threads {
 public:
  // Makes sure that plan_chunks(in, settings)'s threads less one are
  // started, where it plans.
  chunk_threads(const int_reader& in, const run_settings& settings);
  chunk_threads(const chunk_threads&) = delete;
  chunk_threads& operator=(const chunk_threads&) = delete;

  // How many threads a job may have, this one among them.
  unsigned size() const { return size_; }

  // The plan for the rest of what `in` reads now, by these threads and in
  // the chunks of the settings they were started with, where it is still
  // to be shared, by the same rules as plan_chunks; otherwise nothing.
  std::optional<chunk_plan> plan(const int_reader& in) const;

 private:
  unsigned size_ = 1;  // the helpers there are for this run, and this thread
  std::size_t chunk_size_ = 1;
  bool by_default_ = false;  // whether the settings left the number to the file
};

// Runs `job` over every chunk of `plan` that holds bytes, on up to
// plan.threads of `threads` (this thread among them), and returns the
// offset at which the first take that stopped said to read on, or plan.end
// when every chunk was taken. Chunks after one that stopped are not taken.
std::uint64_t run_chunks(chunk_threads& threads, const chunk_plan& plan, const chunk_job& job);

}  // namespace int_stream
