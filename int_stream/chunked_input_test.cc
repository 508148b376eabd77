// SPDX-License-Identifier: MIT
#include "int_stream/chunked_input.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace int_stream {
namespace {

// A file of `values` numbers 1, 2, 3..., one to a line, and a reader of it.
struct numbered_file {
  explicit numbered_file(int values) : fd(::memfd_create("chunks", MFD_CLOEXEC)) {
    for (int v = 1; v <= values; ++v) text += std::to_string(v) + "\n";
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
        ::lseek(fd, 0, SEEK_SET) != 0)
      ADD_FAILURE() << "could not write the file";
    reader->open_fd(fd, nullptr);
  }
  ~numbered_file() { ::close(fd); }
  numbered_file(const numbered_file&) = delete;
  numbered_file& operator=(const numbered_file&) = delete;

  int fd;
  std::string text;
  std::unique_ptr<int_reader> reader = std::make_unique<int_reader>();
};

// Sums each chunk's values as its work; its take checks that the chunks
// come in order, one after the other, and halts at the chunk that holds
// `halt_at`; its finish, where asked for, counts each chunk taken.
struct summing_job {
  struct result {
    std::int64_t sum = 0;
    std::uint64_t begin = 0;
    bool taken = false;
    bool finished = false;
  };
  std::vector<result> slots;
  std::int64_t halt_at = -1;
  std::int64_t sum_taken = 0;
  std::uint64_t next_begin = 0;
  bool in_order = true;
  std::atomic<int> takes_finished{0};
  std::atomic<int> finished_twice{0};
  int takes = 0;

  static void work(void* self, std::size_t slot, int_reader& in) {
    result& r = static_cast<summing_job*>(self)->slots[slot];
    r = {};
    std::int32_t v = 0;
    while (in.read_int(v) == read_status::ok) r.sum += v;
  }
  static std::optional<std::uint64_t> take(void* self, std::size_t slot, chunk_place place) {
    auto& job = *static_cast<summing_job*>(self);
    result& r = job.slots[slot];
    if (place.begin != job.next_begin) job.in_order = false;
    job.next_begin = place.end;
    r.taken = true;
    r.begin = place.begin;
    ++job.takes;
    if (job.halt_at >= 0 && job.sum_taken + r.sum >= job.halt_at) return place.begin;
    job.sum_taken += r.sum;
    return std::nullopt;
  }
  static bool finish(void* self, std::size_t slot, unsigned /*thread*/) {
    auto& job = *static_cast<summing_job*>(self);
    result& r = job.slots[slot];
    if (!r.taken || r.finished) job.finished_twice.fetch_add(1);
    r.finished = true;
    job.takes_finished.fetch_add(1);
    return false;
  }
};

// Every chunk is taken once, in order, whatever the threads and however
// small the chunks; finishing, where the job asks for it, follows each
// take; and a halt stops the takes at its chunk, whose start run_chunks
// returns, every chunk before it taken and finished.
TEST(ChunkedInput, TakesEveryChunkOnceInOrderAndStopsWhereATakeHalts) {
  const int values = 3000;
  const std::int64_t all = std::int64_t{values} * (values + 1) / 2;
  for (const unsigned threads : {2U, 3U, 8U, 15U}) {
    for (const std::size_t chunk_size : {std::size_t{1}, std::size_t{7}, std::size_t{300}}) {
      for (const bool finishing : {false, true}) {
        for (const std::int64_t halt_at : {std::int64_t{-1}, all / 3}) {
          SCOPED_TRACE(std::to_string(threads) + " threads, chunks of " +
                       std::to_string(chunk_size) + (finishing ? ", finished" : "") +
                       (halt_at >= 0 ? ", halting" : ""));
          numbered_file file(values);
          chunk_threads pool(*file.reader, {.threads = threads, .chunk_size = chunk_size});
          const std::optional<chunk_plan> plan = pool.plan(*file.reader);
          ASSERT_TRUE(plan);
          summing_job job;
          job.slots.resize(chunk_slots(plan->threads));
          job.halt_at = halt_at;
          const chunk_job erased{&job, &summing_job::work, &summing_job::take,
                                 finishing ? &summing_job::finish : nullptr};
          const std::uint64_t resume = run_chunks(pool, *plan, erased);
          EXPECT_TRUE(job.in_order);
          EXPECT_EQ(job.finished_twice.load(), 0);
          if (halt_at < 0) {
            EXPECT_EQ(resume, plan->end);
            EXPECT_EQ(job.sum_taken, all);
            EXPECT_EQ(job.next_begin, plan->end);
          } else {
            // The chunks taken hold every value before where the halting
            // one begins, and that one holds the value that crosses.
            std::istringstream before(file.text.substr(0, resume));
            std::int64_t sum = 0;
            for (std::int64_t v = 0; before >> v;) sum += v;
            EXPECT_EQ(sum, job.sum_taken);
            EXPECT_LT(job.sum_taken, halt_at);
            EXPECT_LT(resume, plan->end);
          }
          if (finishing) {
            EXPECT_EQ(job.takes_finished.load(), job.takes - (halt_at >= 0 ? 1 : 0));
          }
        }
      }
    }
  }
}

// The helpers stay for the process: a later run reuses them, starting only
// those it lacks, and keeps to the threads it was allowed, however many an
// earlier run left.
TEST(ChunkedInput, LaterRunsReuseTheHelpersAndKeepToTheirOwnNumber) {
  const auto tasks = [] {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& t : std::filesystem::directory_iterator("/proc/self/task"))
      ++n;
    return n;
  };
  const auto run = [](unsigned threads) {
    numbered_file file(2000);
    chunk_threads pool(*file.reader, {.threads = threads, .chunk_size = 64});
    const std::optional<chunk_plan> plan = pool.plan(*file.reader);
    EXPECT_EQ(pool.size(), threads);
    EXPECT_TRUE(plan && plan->threads == threads);
    if (!plan) return;
    summing_job job;
    job.slots.resize(chunk_slots(plan->threads));
    run_chunks(pool, *plan, {&job, &summing_job::work, &summing_job::take, nullptr});
    EXPECT_EQ(job.sum_taken, std::int64_t{2000} * 2001 / 2);
  };
  run(6);
  const std::size_t after_first = tasks();
  run(6);
  run(2);
  run(5);
  EXPECT_EQ(tasks(), after_first);
}

}  // namespace
}  // namespace int_stream
