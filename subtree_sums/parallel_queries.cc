// SPDX-License-Identifier: MIT
#include "subtree_sums/parallel_queries.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "int_stream/kept_room.h"
#include "subtree_sums/answer_writer.h"

namespace subtree_sums {

namespace {

// One chunk's answers, rendered as the output will hold them.
struct answered_chunk {
  // `capacity` bytes, in the job's room, or where a chunk needed more, in
  // `grown`.
  char* text = nullptr;
  std::unique_ptr<char[]> grown;
  std::size_t capacity = 0;
  std::size_t used = 0;
  std::int64_t count = 0;  // queries answered
  bool whole = false;      // whether every value of the chunk was answered

  // Room for `bytes` more bytes past `used`, with the slack that a run
  // writer's stores may reach.
  char* room(std::size_t bytes) {
    const std::size_t needed = used + bytes + int_stream::writer_slack;
    if (needed > capacity) {
      const std::size_t size = std::max(needed, 2 * capacity);
      auto more = std::make_unique_for_overwrite<char[]>(size);
      if (used > 0) std::memcpy(more.get(), text, used);
      grown = std::move(more);
      text = grown.get();
      capacity = size;
    }
    return text + used;
  }
};

struct query_job {
  int_stream::int_writer& out;
  std::span<const packed_answer> table;
  const answer_chars& chars;
  std::int64_t q;
  answer_run_writer write = best_answer_writer();
  std::vector<answered_chunk> slots;
  std::int64_t answered = 0;  // queries taken, all written

  static void work(void* self, std::size_t slot, int_stream::int_reader& in) {
    auto& job = *static_cast<query_job*>(self);
    answered_chunk& c = job.slots[slot];
    c.used = 0;
    c.count = 0;
    c.whole = false;
    int_stream::value_run run;
    for (;;) {
      const int_stream::read_status s = in.read_run(run, int_stream::run_length);
      if (s == int_stream::read_status::end_of_input) break;
      if (s != int_stream::read_status::ok) return;
      const answers_written w =
          job.write(c.room(run.size() * longest_answer), job.table, run.values(), job.chars);
      c.used = static_cast<std::size_t>(w.end - c.text);
      c.count += static_cast<std::int64_t>(w.count);
      if (w.count < run.size()) return;
    }
    c.whole = true;
  }

  static std::optional<std::uint64_t> take(void* self, std::size_t slot,
                                           int_stream::chunk_place place) {
    auto& job = *static_cast<query_job*>(self);
    const answered_chunk& c = job.slots[slot];
    // The chunk that ends the queries, or holds what they cannot take,
    // is read again by one thread.
    if (!c.whole || job.answered + c.count >= job.q) return place.begin;
    job.out.write_bytes(c.text, c.used);
    job.answered += c.count;
    // Nothing more can be answered: one thread goes on to say so.
    if (job.out.write_failed()) return place.end;
    return std::nullopt;
  }
};

}  // namespace

std::int64_t answer_in_chunks(int_stream::int_reader& in, int_stream::int_writer& out,
                              int_stream::chunk_threads& threads,
                              const int_stream::chunk_plan& plan,
                              std::span<const packed_answer> table, const answer_chars& chars,
                              std::int32_t q) {
  query_job job{out, table, chars, q, best_answer_writer(), {}, 0};
  job.slots.resize(int_stream::chunk_slots(plan.threads));
  // Room for twice a chunk's bytes, which answers of up to eleven
  // characters after queries of at least five take: grown, and kept, only
  // where a chunk needs more. One room for every slot, untouched until a
  // thread writes into it, and kept for the process's next job.
  const std::size_t each = 2 * plan.chunk_size + int_stream::writer_slack;
  char* room = int_stream::room_for<query_job, char>().get(each * job.slots.size());
  for (std::size_t i = 0; i < job.slots.size(); ++i) {
    job.slots[i].text = room + i * each;
    job.slots[i].capacity = each;
  }
  const std::uint64_t resume =
      int_stream::run_chunks(threads, plan, {&job, &query_job::work, &query_job::take});
  in.resume_at(resume);
  return job.answered;
}

}  // namespace subtree_sums
