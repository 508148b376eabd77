// SPDX-License-Identifier: MIT
// Reading whitespace-separated decimal integers, in large blocks.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "int_stream/scalar_scan.h"
#include "int_stream/text_position.h"
#include "int_stream/token_scanner.h"

namespace int_stream {

class int_writer;

inline constexpr std::size_t reader_capacity = 1 << 17;
// Room past the data for the widest load of a scan: 64 bytes.
inline constexpr std::size_t reader_padding = 64;
// Room before the data for the bytes before a position that a scan reads
// (token_scanner.h), which hold spaces.
inline constexpr std::size_t reader_lead = 16;

enum class read_status : std::uint8_t {
  ok,
  end_of_input,  // only whitespace was left
  not_integer,   // the next token does not start with [+-]?[0-9]
  out_of_range,  // a well-formed integer outside -2147483648..2147483647
  read_error,    // read(2) failed; see `error_number`
  write_error,   // the pending output could not be written before a read
};

class int_reader;
class value_run;

// Where a value begins, for a message that may come after the block that
// holds it has gone: a pipe's line and column are counted at once, while
// its bytes are there; a file's or a byte string's are counted again when
// the message is made.
struct value_place {
  std::uint64_t offset = 0;
  std::optional<line_tally> lines;  // the line feeds before it, where counted
};

// What is left of a regular file that a reader reads as it stands: its
// descriptor, the offset of the first byte not yet consumed, and the
// file's size when asked.
struct file_rest {
  int fd;
  std::uint64_t begin;
  std::uint64_t end;
};

namespace detail {

// The state of an input source, which only this module's functions reach
// (int_reader holds it as a private base): a descriptor read with read(2)
// in blocks of up to `reader_capacity` bytes, or a byte string handed out
// `chunk` bytes at a time (for tests, which can so imitate a pipe's short
// reads and, with fail_reads_after, a read that fails).
//
// block[0, end - block) holds the bytes read and not yet consumed from `pos`
// on, and *end is always a NUL: a byte that is neither a digit nor
// whitespace, so the scanning loops stop there without a bounds check. The
// block has `reader_padding` bytes to spare past its capacity, all NULs
// from `end` on, so that 64 bytes can be loaded at once from any position
// before `end`, and eight from `end` itself, without reading a byte never
// written; and `reader_lead` spaces before it, which a scan may read
// before its position. Runs of values are scanned by `scan`.
//
// Offsets count the source's bytes from the first that the reader read.
// Where a message names the input (`name` not null), it says where its
// token lies: a file or a byte string is counted again from its start when
// it must be, and a pipe's line feeds are counted as each block passes.
struct reader_state {
  int fd = -1;                 // source descriptor, or -1 for `bytes`
  std::string_view bytes;      // what is left of the byte source
  std::string_view whole;      // all of the byte source
  const char* name = nullptr;  // the input as messages name it, or null
  std::int64_t origin = -1;    // the file offset of offset 0, or -1 for a pipe
  line_tally passed;           // a pipe's line feeds before the block
  // And before `counted_to`, a place in the block that only moves on.
  mutable line_tally counted;
  mutable const char* counted_to = nullptr;
  std::uint64_t token_at = 0;  // where the token read_int met last begins
  // A stretch of a file read with pread(2), from range_at to range_end;
  // range_end is 0 for a descriptor read as it stands.
  std::uint64_t range_at = 0;
  std::uint64_t range_end = 0;
  std::size_t chunk = reader_capacity;
  std::size_t good_bytes = 0;     // after these, the byte source fails...
  int failure = 0;                // ...with this errno, unless it is 0
  int_writer* pending = nullptr;  // flushed before any read that may block
  token_scanner scan = nullptr;
  const char* pos = room + reader_lead;
  const char* end = room + reader_lead;
  std::uint64_t fills = 0;  // how many times the block has been refilled
  std::uint64_t taken = 0;  // bytes read from the source so far
  bool at_end = false;      // the source has no more bytes
  int error_number = 0;     // errno of a failed read(2), or 0
  std::string bad_token;    // after not_integer/out_of_range: the token
  // Only the lead, the bytes read and the padding after them are ever
  // written, so a static reader takes from the system only the pages its
  // input fills.
  char room[reader_lead + reader_capacity + reader_padding];
  char* const block = room + reader_lead;
};

// read_run's part that never blocks, below.
inline std::size_t read_buffered(int_reader& r, std::int32_t* values, std::size_t max);

// The offset at which value `i` of `run`, the run read last, begins. Only
// before anything else is read, as for stop_after. The last value's is
// found from the run's end, at no more cost than the token's length (a
// group split between runs asks for it once a run); any other's by reading
// the run again up to it.
std::uint64_t value_offset(int_reader& r, const value_run& run, std::size_t i);

// The place of the value at `offset`, which lies in the block or after it.
value_place pin(const int_reader& r, std::uint64_t offset);

// read_run where the block holds no value whole: one through read_int.
read_status read_one_run(int_reader& r, value_run& run);

// Puts `r` just after value `i` of `run`, as if the values had been read one
// at a time and the program had refused that one: it is the last byte
// consumed. Only for the run read last, before anything else is read: a
// refill would have moved the run's bytes.
void stop_after(int_reader& r, const value_run& run, std::size_t i);

}  // namespace detail

// An input source. Programs and tests reach it only through the functions
// below, which are its module's own.
class int_reader : private detail::reader_state {
 public:
  int_reader() = default;
  int_reader(const int_reader&) = delete;  // pos and end point into block
  int_reader& operator=(const int_reader&) = delete;

 private:
  friend void open_fd_reader(int_reader& r, int fd, int_writer* pending, const char* name);
  friend void open_bytes_reader(int_reader& r, std::string_view bytes, std::size_t chunk,
                                int_writer* pending, const char* name);
  friend void fail_reads_after(int_reader& r, std::size_t good, int error_number);
  friend void use_scanner(int_reader& r, token_scanner scan);
  friend std::uint64_t bytes_consumed(const int_reader& r);
  friend void give_back_unread(int_reader& r);
  friend void open_range_reader(int_reader& r, int fd, std::uint64_t begin, std::uint64_t end);
  friend std::optional<file_rest> rest_of_file(const int_reader& r);
  friend void resume_at(int_reader& r, std::uint64_t offset);
  friend read_status read_int(int_reader& r, std::int32_t& value);
  friend const std::string& bad_token(const int_reader& r);
  friend std::string read_failure_message(const int_reader& r, read_status status,
                                          std::string_view what);
  friend std::uint64_t last_token_offset(const int_reader& r);
  friend std::string location(const int_reader& r, std::uint64_t offset);
  friend std::string location(const int_reader& r, const value_place& place);
  friend value_place detail::pin(const int_reader& r, std::uint64_t offset);
  friend std::uint64_t detail::value_offset(int_reader& r, const value_run& run, std::size_t i);
  friend std::size_t detail::read_buffered(int_reader& r, std::int32_t* values, std::size_t max);
  friend read_status detail::read_one_run(int_reader& r, value_run& run);
  friend void detail::stop_after(int_reader& r, const value_run& run, std::size_t i);
  friend read_status read_run(int_reader& r, value_run& run, std::size_t max);
};

// Makes `r` read descriptor `fd`, flushing `*pending` (if not null) before
// any read(2) that may block: one where poll(2) finds nothing waiting. Both
// kinds of reader scan with scan_paths().best(), and stop reading once a
// write of `*pending` has failed. Where `name` is not null, each message
// about a value starts with "NAME:LINE:COLUMN: ", where its token begins;
// the name must outlive the reader's use.
void open_fd_reader(int_reader& r, int fd, int_writer* pending, const char* name = nullptr);
// Makes `r` read `bytes`, `chunk` bytes (at least 1) per refill, with
// `*pending` and `name` as open_fd_reader has them; a byte string never
// blocks, so it is never flushed before a read. The bytes must outlive the
// reader's use.
void open_bytes_reader(int_reader& r, std::string_view bytes, std::size_t chunk = reader_capacity,
                       int_writer* pending = nullptr, const char* name = nullptr);

// Makes `r` read the bytes of file `fd` from offset `begin` to `end`
// (after `begin`) with pread(2), leaving the descriptor's offset alone, so
// that many readers can share one file. It flushes nothing and names
// nothing. A file that ends before `end` fails the read, with EIO.
void open_range_reader(int_reader& r, int fd, std::uint64_t begin, std::uint64_t end);

// The rest of the file that `r` reads, where it reads a regular file.
std::optional<file_rest> rest_of_file(const int_reader& r);

// Makes `r`, which reads a regular file as it stands, go on from file
// offset `offset` (one at or after where it began), as if everything
// before it had been consumed.
void resume_at(int_reader& r, std::uint64_t offset);

// Makes the byte source of `r`, just opened, fail as a descriptor whose
// read(2) fails with errno `error_number` (not 0) does: its first `good`
// bytes are read as usual, and every read after them fails, whether or not
// bytes are left.
void fail_reads_after(int_reader& r, std::size_t good, int error_number);

// Makes `r` scan its runs with `scan`, one of scan_paths().all(), in place
// of the best one: for tests and benchmarks of each path.
void use_scanner(int_reader& r, token_scanner scan);

// How many bytes of its source `r` has consumed: those read, less those
// read ahead and not yet used.
inline std::uint64_t bytes_consumed(const int_reader& r) {
  return r.taken - static_cast<std::uint64_t>(r.end - r.pos);
}

// Leaves the file offset of a seekable source descriptor just after the
// last byte consumed, so that whatever reads the descriptor next (another
// program, or this one run again) starts there: the byte that ended the last
// value is left unread. A pipe or terminal cannot take back what was read
// ahead and is left as it is. Call it once, when the reading is done.
void give_back_unread(int_reader& r);

// Reads the next integer the way formatted extraction of a 32-bit int in the
// classic locale does: skips space, \t, \n, \v, \f and \r; takes an optional
// sign immediately followed by decimal digits, any number of them leading
// zeros; stops at the first byte that is not a digit and leaves it unread.
// On ok, stores the value in `value`. On not_integer and out_of_range the
// offending text (at most a few dozen bytes) is kept, for bad_token; after
// any failure the reader should not be used again.
read_status read_int(int_reader& r, std::int32_t& value);

// After a read that returned not_integer or out_of_range: the offending
// text as it came, cut after a few dozen bytes.
inline const std::string& bad_token(const int_reader& r) { return r.bad_token; }

// One line saying what went wrong with a failed read of the value named
// `what`, for example `query 3: expected an integer, found "x1"`, after the
// location of the token (or of the input's end) where the reader has a
// name. Read and write errors are not about a value and say so without
// `what` or a location. For ok, which is no failure, the empty string.
std::string read_failure_message(const int_reader& r, read_status status, std::string_view what);

// Where the token of the last value that read_int read begins.
inline std::uint64_t last_token_offset(const int_reader& r) { return r.token_at; }

// "NAME:LINE:COLUMN: " for the byte at `offset`, one the reader has
// consumed or the next, and for a pipe one of the block or a token that
// runs on into it; "" where the reader has no name.
std::string location(const int_reader& r, std::uint64_t offset);
// The same for a place pinned before.
std::string location(const int_reader& r, const value_place& place);

// The most values that a run holds: long enough that what each scan and
// each run writer does on its way in and out (constants loaded, the stop
// found, the run handed on) is spread over many windows, short enough that
// a run's values and answers stay in the nearest cache (PERFORMANCE.md has
// the lengths tried). A run holds at most what the block holds already, so
// no run waits for input to fill.
inline constexpr std::size_t run_length = 256;

// A run of values, as read_run reads them, in input order.
class value_run {
 public:
  std::size_t size() const { return size_; }
  const std::int32_t* data() const { return values_; }
  std::span<const std::int32_t> values() const { return {values_, size_}; }

 private:
  friend read_status read_run(int_reader& r, value_run& run, std::size_t max);
  friend read_status detail::read_one_run(int_reader& r, value_run& run);
  friend void detail::stop_after(int_reader& r, const value_run& run, std::size_t i);
  friend std::uint64_t detail::value_offset(int_reader& r, const value_run& run, std::size_t i);

  std::int32_t values_[run_length];
  std::size_t size_ = 0;
  // Where the run lies in the reader's block (`start_` null for one value
  // read through read_int), and which filling of the block that is:
  // detail::stop_after's business alone.
  const char* start_ = nullptr;
  const char* after_ = nullptr;
  std::uint64_t fill_ = 0;
};

namespace detail {

// The part of read_run that never blocks, inline so that the programs'
// loops over runs keep it in their registers: reads, as read_int would, up
// to `max` integers that the scans can take from the block, into `values`,
// and returns how many. Stops early at a token that needs read_int (which
// may have to read from the source), having consumed only whitespace after
// the integers read. The scanner takes the plain tokens; what it leaves,
// the scalar path takes one token at a time.
inline std::size_t read_buffered(int_reader& r, std::int32_t* values, std::size_t max) {
  const char* p = r.pos;  // a local, so that the loops keep it in a register
  std::size_t count = 0;
  while (count < max) {
    count += r.scan(p, r.end, values + count, max - count);
    if (count == max || !scan_simple_int(p, r.end, values[count])) break;
    ++count;
  }
  r.pos = p;
  return count;
}

}  // namespace detail

// Reads into `run` at least one and at most `max` (1 to run_length) values:
// as many as the block holds whole, read as read_int would, or else one
// through read_int, which may read from the source and so block. Returns
// read_int's status, or ok. A run that stops short of `max` may have
// consumed whitespace after its last value.
inline read_status read_run(int_reader& r, value_run& run, std::size_t max) {
  run.start_ = r.pos;
  run.size_ = detail::read_buffered(r, run.values_, max);
  if (run.size_ == 0) return detail::read_one_run(r, run);
  run.after_ = r.pos;
  run.fill_ = r.fills;
  return read_status::ok;
}

// read_run into an array of the caller's: at least one and at most `max`
// values into `values`, their number into `got`, for a reader whose values
// are only ever taken, never refused (the refusals that read_values makes
// need a value_run).
inline read_status read_run_into(int_reader& r, std::int32_t* values, std::size_t max,
                                 std::size_t& got) {
  got = detail::read_buffered(r, values, max);
  if (got > 0) return read_status::ok;
  const read_status s = read_int(r, values[0]);
  got = s == read_status::ok ? 1 : 0;
  return s;
}

// Reads `count` values (none if `count` <= 0), which come in groups of
// `group`, in runs, and hands them to `step` a span of whole groups at a
// time: step(first, values, refusal), where `first` numbers values[0] from
// 0 in the count, returns how many of the values it takes, all of them or
// those before a group it refuses, having then said why in `refusal`. A
// group split between two runs comes whole, in a span of its own. Returns
// an empty string; or for the first value that could not be read, its
// read_failure_message under the name `name(k)`, k its number; or for the
// first group refused, the refusal, with the reader just after the group's
// last value, after the location of the group's first value. `count` is a
// multiple of `group`.
template <std::size_t group = 1, class Name, class Step>
std::string read_values(int_reader& in, std::int64_t count, Name name, Step step) {
  static_assert(group >= 1 && group <= run_length);
  assert(count <= 0 || count % static_cast<std::int64_t>(group) == 0);
  value_run run;
  std::string refusal;
  // The values of a group that the last run began and did not end.
  [[maybe_unused]] std::array<std::int32_t, group> begun{};
  [[maybe_unused]] std::size_t held = 0;
  [[maybe_unused]] value_place held_at;   // where the group begun begins
  for (std::int64_t k = 0; k < count;) {  // k values read before this run
    const auto wanted =
        static_cast<std::size_t>(std::min(count - k, static_cast<std::int64_t>(run_length)));
    if (read_status s = read_run(in, run, wanted); s != read_status::ok)
      return read_failure_message(in, s, name(k));
    std::size_t from = 0;  // the run's first value that starts a group
    if constexpr (group > 1) {
      if (held > 0) {
        from = std::min(group - held, run.size());
        std::copy(run.data(), run.data() + from, begun.begin() + static_cast<std::ptrdiff_t>(held));
        held += from;
        if (held == group) {
          held = 0;
          const std::int64_t start =
              k + static_cast<std::int64_t>(from) - static_cast<std::int64_t>(group);
          if (step(start, std::span<const std::int32_t>(begun), refusal) == 0) {
            detail::stop_after(in, run, from - 1);
            return location(in, held_at) + refusal;
          }
        }
      }
    }
    const std::size_t whole = from + (run.size() - from) / group * group;
    if (whole > from) {
      const std::size_t taken =
          step(k + static_cast<std::int64_t>(from),
               std::span<const std::int32_t>(run.data() + from, whole - from), refusal);
      if (taken < whole - from) {
        const std::uint64_t at = detail::value_offset(in, run, from + taken);
        detail::stop_after(in, run, from + taken + group - 1);
        return location(in, at) + refusal;
      }
    }
    if constexpr (group > 1) {
      if (whole < run.size()) {
        if (held == 0) held_at = detail::pin(in, detail::value_offset(in, run, whole));
        std::copy(run.data() + whole, run.data() + run.size(),
                  begun.begin() + static_cast<std::ptrdiff_t>(held));
        held += run.size() - whole;
      }
    }
    k += static_cast<std::int64_t>(run.size());
  }
  return {};
}

}  // namespace int_stream
