// SPDX-License-Identifier: MIT
#include "int_stream/chunked_input.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "int_stream/byte_classes.h"
#include "int_stream/cpu_count.h"
#include "int_stream/kept_room.h"
#include "int_stream/store_before_loads.h"
#include "int_stream/wake_count.h"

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

// What the threads of one job share, all of it atomic, so that no thread
// ever waits for a lock. Chunks are claimed in order by a counter, each by
// a thread with a free slot of its own to work into; once worked on, a
// chunk is put in the ring at i % ring for the taking. The thread that
// holds the take (a flag) takes the chunks in order as they come, and hands
// each slot back to its thread: to claim into again, or first to finish.
// A thread with nothing to do sleeps until something is handed it.
struct chunk_run {
  // Chunk i's ring entry: its slot and place, put there before its state
  // becomes put_state(i), and read before it becomes taken_state(i).
  struct alignas(64) entry {
    std::atomic<std::uint64_t> state{0};
    std::size_t slot = 0;
    chunk_place place{0, 0};
  };
  static std::uint64_t put_state(std::uint64_t i) { return 2 * i + 1; }
  static std::uint64_t taken_state(std::uint64_t i) { return 2 * i + 2; }

  // A thread's slots, bit k for slot k of its own: those free to claim
  // into (only the thread clears these, and the taker sets them), and
  // those taken and to be finished; and a count of what has been handed it,
  // which it sleeps on.
  static_assert(slots_per_thread < 32);
  static constexpr std::uint32_t all_free = (1U << slots_per_thread) - 1;
  struct alignas(64) thread_slots {
    std::atomic<std::uint32_t> free{all_free};
    std::atomic<std::uint32_t> to_finish{0};
    wake_count handed;
  };

  const chunk_plan& plan;
  const chunk_job& job;
  unsigned threads;
  std::uint64_t count;
  std::size_t ring;
  alignas(64) std::atomic<std::uint64_t> claimed{0};  // chunks handed to a thread
  alignas(64) std::atomic<bool> taking{false};        // whether a thread holds the take
  std::atomic<std::uint64_t> taken{0};  // chunks taken, in order; moved by the take's holder
  std::atomic<bool> stopped{false};
  std::uint64_t resume;  // written by the take's holder, read once every thread is done
  std::unique_ptr<entry[]> entries;
  std::unique_ptr<thread_slots[]> slots;
  int_reader* readers;  // each thread's reader of its chunks, kept by the pool

  chunk_run(const chunk_plan& p, const chunk_job& j, unsigned t, int_reader* r)
      : plan(p),
        job(j),
        threads(t),
        count(chunk_count(p)),
        ring(chunk_slots(t)),
        resume(p.end),
        entries(std::make_unique<entry[]>(ring)),
        slots(std::make_unique<thread_slots[]>(t)),
        readers(r) {}

  // Tells thread `t` that something was handed it, waking it if it sleeps.
  void hand(unsigned t) const { slots[t].handed.move_on(); }

  void stop() {
    stopped.store(true, std::memory_order_seq_cst);
    for (unsigned t = 0; t < threads; ++t) hand(t);
  }

  // Takes, in order, every chunk put in the ring from the next one to take
  // on, where no other thread holds the take; stops at a chunk not yet
  // put, or at a take that stops the chunks.
  void take_in_order() {
    for (;;) {
      if (taking.exchange(true, std::memory_order_seq_cst)) return;
      std::uint64_t next = taken.load(std::memory_order_relaxed);
      while (!stopped.load(std::memory_order_relaxed)) {
        entry& e = entries[next % ring];
        if (e.state.load(std::memory_order_acquire) != put_state(next)) break;
        const chunk_place where = e.place;
        const std::size_t slot = e.slot;
        e.state.store(taken_state(next), std::memory_order_release);
        std::optional<std::uint64_t> halt;
        if (where.begin < where.end) halt = job.take(job.self, slot, where);
        const auto owner = static_cast<unsigned>(slot / slots_per_thread);
        const std::uint32_t bit = 1U << (slot % slots_per_thread);
        if (!halt && job.finish != nullptr && where.begin < where.end) {
          slots[owner].to_finish.fetch_or(bit, std::memory_order_release);
        } else {
          slots[owner].free.fetch_or(bit, std::memory_order_release);
        }
        hand(owner);
        taken.store(++next, std::memory_order_relaxed);
        if (halt) {
          resume = std::min(resume, *halt);
          stop();
        }
      }
      store_before_loads(taking, false);
      // A chunk put while this thread held the take found it held, and
      // left it to this one: look again.
      if (stopped.load(std::memory_order_seq_cst)) return;
      const std::uint64_t now = taken.load(std::memory_order_relaxed);
      if (entries[now % ring].state.load(std::memory_order_seq_cst) != put_state(now)) return;
    }
  }

  // Thread `index`'s share: finishes the slots taken, first, and claims
  // chunks in order, each into a slot of its own, and works on it, then
  // takes what can be taken. A thread whose slots all wait to be taken, or
  // finished, sleeps until one is handed back. It is done once nothing is
  // left to claim and, where chunks are finished, every slot of its own is
  // back: none of them can still be handed it to finish.
  void work(unsigned index) {
    int_reader& reader = readers[index];
    thread_slots& mine = slots[index];
    for (;;) {
      const std::uint32_t seen = mine.handed.seen();
      const bool halted = stopped.load(std::memory_order_acquire);
      if (std::uint32_t finish = mine.to_finish.exchange(0, std::memory_order_acquire)) {
        for (; finish != 0; finish &= finish - 1) {
          const auto k = static_cast<unsigned>(std::countr_zero(finish));
          const bool halt = job.finish(job.self, index * slots_per_thread + k, index);
          mine.free.fetch_or(1U << k, std::memory_order_release);
          if (halt) stop();
        }
        continue;
      }
      if (halted) return;
      const std::uint32_t free = mine.free.load(std::memory_order_acquire);
      const bool all_claimed = claimed.load(std::memory_order_relaxed) >= count;
      if (free != 0 && !all_claimed) {
        const std::uint64_t i = claimed.fetch_add(1, std::memory_order_acq_rel);
        if (i >= count) continue;
        const auto k = static_cast<unsigned>(std::countr_zero(free));
        mine.free.fetch_and(~(1U << k), std::memory_order_relaxed);
        const std::size_t slot = index * slots_per_thread + k;
        const chunk_place place = place_of_chunk(plan, i);
        if (place.begin < place.end) {
          reader.open_range(plan.fd, place.begin, place.end);
          job.work(job.self, slot, reader);
        }
        entry& e = entries[i % ring];
        // Chunk i - ring, the entry's last, was taken before this chunk
        // could be claimed: its slot was among those that every chunk
        // between needs. Its taking may not yet be seen here.
        if (i >= ring) {
          while (e.state.load(std::memory_order_acquire) != taken_state(i - ring)) {
          }
        }
        e.slot = slot;
        e.place = place;
        e.state.store(put_state(i), std::memory_order_seq_cst);
        take_in_order();
        continue;
      }
      if (all_claimed && (job.finish == nullptr || free == all_free)) return;
      mine.handed.sleep_while(seen);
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
  if (size_ <= 1) return std::nullopt;
  return with_threads(rest_plan(in, chunk_size_, by_default_), size());
}

namespace {

// The process's helpers, and what a job shares with them. Never destroyed:
// the helpers sleep on it until the process ends.
class helper_pool {
 public:
  // Starts helpers until there are `wanted` threads with the caller's, or
  // until one cannot be started; returns how many there are.
  unsigned grow_to(unsigned wanted) {
    const std::lock_guard<std::mutex> held(growing_);
    wanted = std::min(wanted, most_threads);
    for (; started_ < wanted; ++started_) {
      bells_[started_] = std::make_unique<bell>();
      try {
        std::thread(&helper_pool::serve, this, started_).detach();
      } catch (const std::system_error&) {
        break;  // the threads there are do the work
      }
    }
    return started_;
  }

  // Runs `job` over `plan` on `threads` threads, this one and helpers 1 to
  // threads - 1, one job at a time; returns where the reading goes on.
  std::uint64_t run(const chunk_plan& plan, const chunk_job& job, unsigned threads) {
    const std::lock_guard<std::mutex> held(job_);
    chunk_run shared(plan, job, threads, readers_.get(threads));
    run_job(shared);
    return shared.resume;
  }

 private:
  // What wakes a helper: a count that each job moves on.
  struct alignas(64) bell {
    wake_count rung;
  };

  // Runs `run` on its threads until every chunk is claimed and each helper
  // that joined it has left.
  void run_job(chunk_run& run) {
    job_threads_.store(run.threads, std::memory_order_release);
    run_.store(&run, std::memory_order_seq_cst);
    ring(1);
    run.work(0);
    // Every chunk is claimed once this thread is done, but others may still
    // be at work, taking or finishing; a helper that comes later finds no
    // job.
    store_before_loads<chunk_run*>(run_, nullptr);
    for (;;) {
      const std::uint32_t seen = left_.seen();
      if (active_.load(std::memory_order_seq_cst) == 0) break;
      left_.sleep_while(seen);
    }
  }

  void ring(unsigned index) {
    if (index < job_threads_.load(std::memory_order_acquire)) bells_[index]->rung.move_on();
  }

  void serve(unsigned index) {
    bell& mine = *bells_[index];
    std::uint32_t heard = 0;
    for (;;) {
      mine.rung.sleep_while(heard);
      heard = mine.rung.seen();
      ring(2 * index);
      ring(2 * index + 1);
      // Counted in before the job is looked at, so that run_job, which
      // takes the job away before it waits for the count to fall to 0,
      // either sees this helper counted or is seen to have taken it.
      active_.fetch_add(1, std::memory_order_seq_cst);
      if (chunk_run* run = run_.load(std::memory_order_seq_cst);
          run != nullptr && index < run->threads)
        run->work(index);
      active_.fetch_sub(1, std::memory_order_seq_cst);
      left_.move_on();
    }
  }

  // By helper, from 1, each made before its helper starts; a ring reaches
  // only those below job_threads_, which a job sets after growing.
  std::unique_ptr<bell> bells_[most_threads];
  unsigned started_ = 1;                  // the helpers started, and the caller
  std::mutex growing_;                    // held to start helpers
  std::atomic<unsigned> job_threads_{0};  // the job's threads: those it rings
  std::atomic<chunk_run*> run_{nullptr};  // the job being run, if any
  std::atomic<unsigned> active_{0};       // helpers on a job now
  wake_count left_;                       // moved on as each helper leaves a job
  std::mutex job_;                        // held by the thread that runs a job
  kept_room<int_reader> readers_;         // each thread's reader, kept from job to job
};

helper_pool& pool() {
  static helper_pool* const p = new helper_pool;
  return *p;
}

}  // namespace

chunk_threads::chunk_threads(const int_reader& in, const run_settings& settings)
    : chunk_size_(settings.chunk_size), by_default_(settings.threads == 0) {
  // The pool may hold more helpers, from an earlier run: this one has no
  // more than it planned.
  if (const std::optional<chunk_plan> plan = plan_chunks(in, settings))
    size_ = std::min(plan->threads, pool().grow_to(plan->threads));
}

std::uint64_t run_chunks(chunk_threads& threads, const chunk_plan& plan, const chunk_job& job) {
  return pool().run(plan, job, std::min(plan.threads, threads.size()));
}

}  // namespace int_stream
