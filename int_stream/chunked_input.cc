// SPDX-License-Identifier: MIT
#include "int_stream/chunked_input.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>

#include "int_stream/byte_classes.h"
#include "int_stream/cpu_count.h"

namespace int_stream {

namespace {

// The first whitespace byte of `fd` at or after `from` and before `limit`,
// or `limit` where there is none (or the file cannot be read there).
std::uint64_t next_whitespace(int fd, std::uint64_t from, std::uint64_t limit) {
  char piece[256];
  while (from < limit) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(limit - from, sizeof piece));
    const ssize_t got = ::pread(fd, piece, want, static_cast<off_t>(from));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return limit;
    for (ssize_t i = 0; i < got; ++i)
      if (is_whitespace_byte(static_cast<unsigned char>(piece[i])))
        return from + static_cast<std::uint64_t>(i);
    from += static_cast<std::uint64_t>(got);
  }
  return limit;
}

}  // namespace

// What the threads of one job share: which chunk is claimed next, which is
// taken next, and for each chunk claimed and not yet taken, its slot and
// whether its work is done.
struct chunk_run {
  const chunk_plan& plan;
  const chunk_job& job;
  unsigned threads;
  std::uint64_t count;
  std::size_t ring;  // chunk i's entries lie at i % ring
  std::mutex lock;
  std::uint64_t claimed = 0;  // chunks handed to a thread
  std::uint64_t taken = 0;    // chunks taken, in order
  bool taking = false;        // whether a thread is taking results now
  bool stopped = false;
  std::uint64_t resume;
  std::vector<char> done;
  std::vector<std::size_t> slot_of;
  std::vector<chunk_place> places;
  std::vector<std::vector<std::size_t>> free_slots;  // each thread's own
  // Slots taken, to be finished, by the thread that worked on each, whose
  // cache holds what it made.
  std::vector<std::vector<std::size_t>> to_finish;
  // Each thread waits on its own, so that a slot freed, or a slot to
  // finish, wakes one thread, not all of them.
  std::vector<std::condition_variable> wakes;
  std::vector<char> waiting;
  // Each thread's reader of its chunks, in one block: one mapping for the
  // job, not one for each thread, since giving one back stops every
  // thread to flush its view of the memory.
  std::unique_ptr<int_reader[]> readers;

  chunk_run(const chunk_plan& p, const chunk_job& j, unsigned t)
      : plan(p),
        job(j),
        threads(t),
        count(chunk_count(p)),
        ring(chunk_slots(t)),
        resume(p.end),
        done(ring, 0),
        slot_of(ring, 0),
        places(ring),
        free_slots(t),
        to_finish(t),
        wakes(t),
        waiting(t, 0),
        readers(std::make_unique_for_overwrite<int_reader[]>(t)) {
    for (unsigned i = 0; i < t; ++i)
      for (std::size_t k = 0; k < slots_per_thread; ++k)
        free_slots[i].push_back(i * slots_per_thread + k);
  }

  // Hands `slot` back to the thread it belongs to, into that thread's
  // list in `lists`, and wakes the thread if it waits.
  void hand_back(std::vector<std::vector<std::size_t>>& lists, std::size_t slot) {
    const auto owner = static_cast<unsigned>(slot / slots_per_thread);
    lists[owner].push_back(slot);
    if (waiting[owner] != 0) wakes[owner].notify_one();
  }

  // Frees `slot` for its thread to claim a chunk into.
  void free_slot(std::size_t slot) { hand_back(free_slots, slot); }

  // Hands `slot` to its thread to finish.
  void finish_later(std::size_t slot) { hand_back(to_finish, slot); }

  // Wakes every waiting thread, to see that the chunks are done with.
  void wake_all() {
    for (unsigned t = 0; t < threads; ++t)
      if (waiting[t] != 0) wakes[t].notify_one();
  }

  // Thread `index`'s share: finishes the slots taken, first, and claims
  // chunks in order, each into a slot of its own, and works on it; the
  // thread that finishes the chunk next to be taken takes it, and every
  // chunk after it that is done, while the others go on working. A thread
  // whose slots all wait to be taken, or finished, waits.
  void work(unsigned index) {
    int_reader& reader = readers[index];
    std::vector<std::size_t>& mine = free_slots[index];
    std::vector<std::size_t>& finishing = to_finish[index];
    // Whether every slot of this thread is free: none waits to be taken,
    // and so to be handed back to finish.
    const auto idle = [&] { return job.finish == nullptr || mine.size() == slots_per_thread; };
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
      waiting[index] = 1;
      wakes[index].wait(held, [&] {
        return !finishing.empty() || stopped || (claimed < count ? !mine.empty() : idle());
      });
      waiting[index] = 0;
      if (!finishing.empty()) {
        const std::size_t slot = finishing.back();
        finishing.pop_back();
        held.unlock();
        const bool stop = job.finish(job.self, slot, index);
        held.lock();
        free_slot(slot);
        if (stop && !stopped) {
          stopped = true;
          wake_all();
        }
        continue;
      }
      // Done once nothing is left to claim, and nothing of this thread's
      // is left to finish or may yet be handed it to finish.
      if (stopped || claimed >= count) {
        if (stopped || idle()) return;
        continue;
      }
      const std::uint64_t i = claimed++;
      if (claimed == count) wake_all();  // nothing more to claim
      const std::size_t slot = mine.back();
      mine.pop_back();
      held.unlock();
      const chunk_place place = place_of_chunk(plan, i);
      if (place.begin < place.end) {
        reader.open_range(plan.fd, place.begin, place.end);
        job.work(job.self, slot, reader);
      }
      held.lock();
      const auto at = static_cast<std::size_t>(i % ring);
      slot_of[at] = slot;
      places[at] = place;
      done[at] = 1;
      if (taking) continue;
      taking = true;
      while (!stopped && taken < claimed && done[taken % ring] != 0) {
        const auto next = static_cast<std::size_t>(taken % ring);
        const chunk_place where = places[next];
        held.unlock();
        std::optional<std::uint64_t> stop;
        if (where.begin < where.end) stop = job.take(job.self, slot_of[next], where);
        held.lock();
        done[next] = 0;
        if (!stop && job.finish != nullptr && where.begin < where.end) {
          finish_later(slot_of[next]);
        } else {
          free_slot(slot_of[next]);
        }
        ++taken;
        if (stop) {
          stopped = true;
          resume = std::min(resume, *stop);
        }
      }
      taking = false;
      if (stopped) wake_all();
    }
  }
};

std::uint64_t chunk_count(const chunk_plan& plan) {
  if (plan.end <= plan.begin) return 0;
  return (plan.end - plan.begin + plan.chunk_size - 1) / plan.chunk_size;
}

chunk_place place_of_chunk(const chunk_plan& plan, std::uint64_t i) {
  const std::uint64_t nominal = plan.begin + i * plan.chunk_size;
  const std::uint64_t next = std::min<std::uint64_t>(nominal + plan.chunk_size, plan.end);
  const std::uint64_t begin = i == 0 ? plan.begin : next_whitespace(plan.fd, nominal, next);
  if (begin == next) return {next, next};
  return {begin, next_whitespace(plan.fd, next, plan.end)};
}

namespace {

// The rest of what `in` reads as a plan of `chunk_size` chunks, with the
// most threads that it can use: one for every chunk, and `by_default` one
// for every bytes_per_default_thread; nothing where that is one or none.
std::optional<chunk_plan> rest_plan(const int_reader& in, std::size_t chunk_size, bool by_default) {
  const std::optional<file_rest> rest = in.rest_of_file();
  if (!rest) return std::nullopt;
  chunk_plan plan{rest->fd, rest->begin, rest->end, std::max<std::size_t>(chunk_size, 1), 0};
  std::uint64_t most = chunk_count(plan);
  if (by_default) most = std::min(most, (plan.end - plan.begin) / bytes_per_default_thread);
  if (most <= 1) return std::nullopt;
  plan.threads = static_cast<unsigned>(std::min<std::uint64_t>(most, 1U << 20));
  return plan;
}

// `plan` with at most `threads` threads, where that is more than one.
std::optional<chunk_plan> with_threads(std::optional<chunk_plan> plan, unsigned threads) {
  if (!plan) return std::nullopt;
  plan->threads = std::min(plan->threads, threads);
  if (plan->threads <= 1) return std::nullopt;
  return plan;
}

}  // namespace

std::optional<chunk_plan> plan_chunks(const int_reader& in, const run_settings& settings) {
  if (settings.threads == 1) return std::nullopt;
  const bool by_default = settings.threads == 0;
  const std::optional<chunk_plan> plan = rest_plan(in, settings.chunk_size, by_default);
  // The CPUs are counted only for a file that more than one thread could share.
  if (!plan) return std::nullopt;
  return with_threads(plan, by_default ? usable_cpus() : settings.threads);
}

std::optional<chunk_plan> chunk_threads::plan(const int_reader& in) const {
  if (helpers_.empty()) return std::nullopt;
  return with_threads(rest_plan(in, chunk_size_, by_default_), size());
}

chunk_threads::chunk_threads(const int_reader& in, const run_settings& settings)
    : chunk_size_(settings.chunk_size), by_default_(settings.threads == 0) {
  const std::optional<chunk_plan> plan = plan_chunks(in, settings);
  if (!plan) return;
  for (unsigned t = 1; t < plan->threads; ++t) {
    try {
      helpers_.emplace_back(&chunk_threads::serve, this, t);
    } catch (const std::system_error&) {
      break;  // the threads there are do the work
    }
  }
}

chunk_threads::~chunk_threads() {
  {
    const std::lock_guard<std::mutex> held(lock_);
    ending_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : helpers_) t.join();
}

void chunk_threads::serve(unsigned index) {
  std::uint64_t seen = 0;
  std::unique_lock<std::mutex> held(lock_);
  for (;;) {
    wake_.wait(held, [&] { return ending_ || generation_ != seen; });
    if (ending_) return;
    seen = generation_;
    chunk_run* run = run_;
    held.unlock();
    if (index < run->threads) run->work(index);
    held.lock();
    if (--busy_ == 0) finished_.notify_all();
  }
}

std::uint64_t run_chunks(chunk_threads& threads, const chunk_plan& plan, const chunk_job& job) {
  chunk_run run(plan, job, std::min(plan.threads, threads.size()));
  {
    const std::lock_guard<std::mutex> held(threads.lock_);
    threads.run_ = &run;
    ++threads.generation_;
    threads.busy_ = static_cast<unsigned>(threads.helpers_.size());
  }
  threads.wake_.notify_all();
  run.work(0);
  std::unique_lock<std::mutex> held(threads.lock_);
  threads.finished_.wait(held, [&] { return threads.busy_ == 0; });
  threads.run_ = nullptr;
  return run.resume;
}

}  // namespace int_stream
