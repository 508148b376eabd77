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
class int_reader;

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
  read_error,    // a read of the source failed
  write_error,   // the pending output could not be written before a read
};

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

// A byte string read as a descriptor's bytes would be, for tests: at most
// `read_size` bytes a refill (held to 1 to reader_capacity), as a pipe's short
// reads come, and, where `failure` is not 0, every read after the first
// `good` bytes failing with that errno, whether or not bytes are left. The
// bytes must outlive the reader's use.
struct byte_source {
  std::string_view bytes;
  std::size_t read_size = reader_capacity;
  std::size_t good = 0;
  int failure = 0;
};

// The most values that a run holds: long enough that what each scan and
// each run writer does on its way in and out (constants loaded, the stop
// found, the run handed on) is spread over many windows, short enough that
// a run's values and answers stay in the nearest cache (PERFORMANCE.md has
// the lengths tried). A run holds at most what the block holds already, so
// no run waits for input to fill.
inline constexpr std::size_t run_length = 256;

// A run of values, as int_reader::read_run reads them, in input order.
class value_run {
 public:
  std::size_t size() const { return size_; }
  const std::int32_t* data() const { return values_; }
  std::span<const std::int32_t> values() const { return {values_, size_}; }

 private:
  friend class int_reader;  // which reads a run and goes back into it

  std::int32_t values_[run_length];
  std::size_t size_ = 0;
  // Where the run lies in the reader's block (`start_` null for one value
  // read through read_int), and which filling of the block that is.
  const char* start_ = nullptr;
  const char* after_ = nullptr;
  std::uint64_t fill_ = 0;
};

// An input source: a descriptor read with read(2) in blocks of up to
// `reader_capacity` bytes, a stretch of a regular file read with pread(2),
// or a byte_source. Offsets count the source's bytes from the first that
// the reader read. Where a message names the input, it says where its token
// lies: a file or a byte string is counted again from its start when it
// must be, and a pipe's line feeds are counted as each block passes.
class int_reader {
 public:
  int_reader() = default;
  int_reader(const int_reader&) = delete;  // pos_ and end_ point into the block
  int_reader& operator=(const int_reader&) = delete;

  // Makes the reader read descriptor `fd`, flushing `*pending` (if not
  // null) before any read(2) that may block: one where poll(2) finds
  // nothing waiting. Every kind of reader scans with scan_paths().best(),
  // and stops reading once a write of `*pending` has failed. Where `name`
  // is not null, each message about a value starts with
  // "NAME:LINE:COLUMN: ", where its token begins; the name must outlive the
  // reader's use.
  void open_fd(int fd, int_writer* pending, const char* name = nullptr);
  // Makes the reader read `source`, with `*pending` and `name` as open_fd
  // has them; a byte string never blocks, so it is never flushed before a
  // read.
  void open_bytes(const byte_source& source, int_writer* pending = nullptr,
                  const char* name = nullptr);
  // Makes the reader read the bytes of file `fd` from offset `begin` to
  // `end` (after `begin`) with pread(2), leaving the descriptor's offset
  // alone, so that many readers can share one file. It flushes nothing and
  // names nothing. A file that ends before `end` fails the read, with EIO.
  void open_range(int fd, std::uint64_t begin, std::uint64_t end);

  // Makes the reader scan its runs with `scan`, one of scan_paths().all(),
  // in place of the best one: for tests and benchmarks of each path.
  void use_scanner(token_scanner scan);

  // The rest of the file that the reader reads, where it reads a regular
  // file as it stands.
  std::optional<file_rest> rest_of_file() const;
  // Makes a reader of a regular file as it stands go on from file offset
  // `offset` (one at or after where it began), as if everything before it
  // had been consumed.
  void resume_at(std::uint64_t offset);
  // Leaves the file offset of a seekable source descriptor just after the
  // last byte consumed, so that whatever reads the descriptor next (another
  // program, or this one run again) starts there: the byte that ended the
  // last value is left unread. A pipe or terminal cannot take back what was
  // read ahead and is left as it is. Call it once, when the reading is done.
  void give_back_unread();

  // How many bytes of its source the reader has consumed: those read, less
  // those read ahead and not yet used.
  std::uint64_t bytes_consumed() const { return taken_ - static_cast<std::uint64_t>(end_ - pos_); }

  // Reads the next integer the way formatted extraction of a 32-bit int in
  // the classic locale does: skips space, \t, \n, \v, \f and \r; takes an
  // optional sign immediately followed by decimal digits, any number of
  // them leading zeros; stops at the first byte that is not a digit and
  // leaves it unread. On ok, stores the value in `value`. On not_integer
  // and out_of_range the offending text (at most a few dozen bytes) is
  // kept, for bad_token; after any failure the reader should not be used
  // again.
  read_status read_int(std::int32_t& value);

  // Reads into `run` at least one and at most `max` (1 to run_length)
  // values: as many as the block holds whole, read as read_int would, or
  // else one through read_int, which may read from the source and so block.
  // Returns read_int's status, or ok. A run that stops short of `max` may
  // have consumed whitespace after its last value.
  read_status read_run(value_run& run, std::size_t max) {
    run.start_ = pos_;
    run.size_ = read_buffered(run.values_, max);
    if (run.size_ == 0) return read_one_run(run);
    run.after_ = pos_;
    run.fill_ = fills_;
    return read_status::ok;
  }

  // read_run into an array of the caller's: at least one and at most `max`
  // values into `values`, their number into `got`, for a reader whose
  // values are only ever taken, never refused (the refusals that
  // read_values makes need a value_run).
  read_status read_run_into(std::int32_t* values, std::size_t max, std::size_t& got) {
    got = read_buffered(values, max);
    if (got > 0) return read_status::ok;
    const read_status s = read_int(values[0]);
    got = s == read_status::ok ? 1 : 0;
    return s;
  }

  // Reads `count` values (none if `count` <= 0), which come in groups of
  // `group`, in runs, and hands them to `step` a span of whole groups at a
  // time: step(first, values, refusal), where `first` numbers values[0]
  // from 0 in the count, returns how many of the values it takes, all of
  // them or those before a group it refuses, having then said why in
  // `refusal`. A group split between two runs comes whole, in a span of
  // its own. Returns an empty string; or for the first value that could
  // not be read, its read_failure_message under the name `name(k)`, k its
  // number; or for the first group refused, the refusal, with the reader
  // just after the group's last value, after the location of the group's
  // first value. `count` is a multiple of `group`.
  template <std::size_t group = 1, class Name, class Step>
  std::string read_values(std::int64_t count, Name name, Step step);

  // After a read that returned not_integer or out_of_range: the offending
  // text as it came, cut after a few dozen bytes.
  const std::string& bad_token() const { return bad_token_; }

  // One line saying what went wrong with a failed read of the value named
  // `what`, for example `query 3: expected an integer, found "x1"`, after
  // the location of the token (or of the input's end) where the reader has
  // a name. Read and write errors are not about a value and say so without
  // `what` or a location. For ok, which is no failure, the empty string.
  std::string read_failure_message(read_status status, std::string_view what) const;

  // Where the token of the last value that read_int read begins.
  std::uint64_t last_token_offset() const { return token_at_; }

  // "NAME:LINE:COLUMN: " for the byte at `offset`, one the reader has
  // consumed or the next, and for a pipe one of the block or a token that
  // runs on into it; "" where the reader has no name.
  std::string location(std::uint64_t offset) const;
  // The same for a place pinned before.
  std::string location(const value_place& place) const;

 private:
  class shown_token;

  // The part of read_run that never blocks, inline so that the programs'
  // loops over runs keep it in their registers: reads, as read_int would,
  // up to `max` integers that the scans can take from the block, into
  // `values`, and returns how many. Stops early at a token that needs
  // read_int (which may have to read from the source), having consumed only
  // whitespace after the integers read. The scanner takes the plain tokens;
  // what it leaves, the scalar path takes one token at a time.
  std::size_t read_buffered(std::int32_t* values, std::size_t max) {
    const char* p = pos_;  // a local, so that the loops keep it in a register
    std::size_t count = 0;
    while (count < max) {
      count += scan_(p, end_, values + count, max - count);
      if (count == max || !scan_simple_int(p, end_, values[count])) break;
      ++count;
    }
    pos_ = p;
    return count;
  }
  // read_run where the block holds no value whole: one through read_int.
  read_status read_one_run(value_run& run);
  // Puts the reader just after value `i` of `run`, as if the values had
  // been read one at a time and the program had refused that one: it is the
  // last byte consumed. Only for the run read last, before anything else is
  // read: a refill would have moved the run's bytes.
  void stop_after(const value_run& run, std::size_t i);
  // The offset at which value `i` of `run`, the run read last, begins. Only
  // before anything else is read, as for stop_after. The last value's is
  // found from the run's end, at no more cost than the token's length (a
  // group split between runs asks for it once a run); any other's by
  // reading the run again up to it.
  std::uint64_t value_offset(const value_run& run, std::size_t i);
  // The place of the value at `offset`, which lies in the block or after it.
  value_place pin(std::uint64_t offset) const;

  // read_int for the tokens that scan_simple_int leaves: eight or more
  // digits, a token that reaches the end of the block, bad input. Only it
  // may refill the block in the middle of a token and meet a failed read
  // there.
  read_status read_slow(std::int32_t& value);
  // The byte at pos_, refilling the block when it is used up; -1 when the
  // source has nothing more (at its end or because it failed).
  int peek();
  // Why peek() returned -1.
  read_status stop_status() const;
  // Takes into `shown` the bytes from pos_ on that `take` accepts, at most
  // a bound of them; returns whether the token goes on past those, or may:
  // a token is known bad before it is kept, so keeping it never waits for
  // the source, and where the bytes that have come end, what comes next may
  // be more of it. Bytes past the bound stay unread.
  bool keep_token(shown_token& shown, bool (*take)(char));
  // Keeps, after `prefix`, the token that starts at pos_, up to the next
  // whitespace or the end of the input.
  read_status reject_token(const std::string& prefix);
  // Keeps the digits of a token known to be out of range, as they were
  // typed: its sign, the `digits` digits consumed so far (leading zeros,
  // then those of `so_far`), and the digits that follow.
  read_status reject_range(const std::string& sign, std::uint64_t digits, std::uint64_t so_far);

  // Refills the empty block. Returns false at the end of the source or on
  // an error (then error_number_ is set, or the pending writer holds its
  // error).
  bool refill();
  // Makes the block hold its first `size` bytes, all unread, followed by
  // the NULs that the scans stop at and that keep every byte they load from
  // before end_ defined.
  void fill_block(std::size_t size);
  // Whether a read of the source would return at once: a byte string's
  // always does, and so does a regular file's; a pipe's or terminal's only
  // once something is waiting in it (or its writer has gone).
  bool ready() const;
  // What the scans take for granted: the unread bytes lie inside the block,
  // ended by the NUL, with the padding that wide loads need after them.
  bool block_is_sound() const;

  // The offset of a byte of the block.
  std::uint64_t offset_of(const char* p) const {
    return taken_ - static_cast<std::uint64_t>(end_ - p);
  }
  // Whether the reader tallies the line feeds of each block as it refills
  // it, for messages: a named pipe's, whose bytes cannot be read again.
  bool tallies_at_refill() const { return fd_ >= 0 && origin_ < 0 && name_ != nullptr; }
  // The line feeds before `offset`, and where its line starts, counted
  // again from the start of a file or a byte string, or for a pipe from
  // what passed before the block and the block's own bytes.
  line_tally lines_before(std::uint64_t offset) const;

  // What the scan loop and refill use. block_[0, end_ - block_) holds the
  // bytes read and not yet consumed from pos_ on, and *end_ is always a
  // NUL: a byte that is neither a digit nor whitespace, so the scanning
  // loops stop there without a bounds check. The block has
  // `reader_padding` bytes to spare past its capacity, all NULs from end_
  // on, so that 64 bytes can be loaded at once from any position before
  // end_, and eight from end_ itself, without reading a byte never
  // written; and `reader_lead` spaces before it, which a scan may read
  // before its position.
  token_scanner scan_ = nullptr;
  const char* pos_ = room_ + reader_lead;
  const char* end_ = room_ + reader_lead;
  std::uint64_t fills_ = 0;        // how many times the block has been refilled
  std::uint64_t taken_ = 0;        // bytes read from the source so far
  int fd_ = -1;                    // source descriptor, or -1 for `bytes_`
  bool at_end_ = false;            // the source has no more bytes
  int error_number_ = 0;           // errno of a failed read, or 0
  int_writer* pending_ = nullptr;  // flushed before any read that may block
  // A stretch of a file read with pread(2), from range_at_ to range_end_;
  // range_end_ is 0 for a descriptor read as it stands.
  std::uint64_t range_at_ = 0;
  std::uint64_t range_end_ = 0;
  byte_source bytes_;  // the source where fd_ is -1

  // What messages use.
  const char* name_ = nullptr;  // the input as messages name it, or null
  std::int64_t origin_ = -1;    // the file offset of offset 0, or -1 for a pipe
  line_tally passed_;           // a pipe's line feeds before the block
  // And before counted_to_, a place in the block that only moves on.
  mutable line_tally counted_;
  mutable const char* counted_to_ = nullptr;
  std::uint64_t token_at_ = 0;  // where the token read_int met last begins
  std::string bad_token_;       // after not_integer/out_of_range: the token

  // Only the lead, the bytes read and the padding after them are ever
  // written, so a static reader takes from the system only the pages its
  // input fills.
  char room_[reader_lead + reader_capacity + reader_padding];
  char* const block_ = room_ + reader_lead;
};

template <std::size_t group, class Name, class Step>
std::string int_reader::read_values(std::int64_t count, Name name, Step step) {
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
    if (read_status s = read_run(run, wanted); s != read_status::ok)
      return read_failure_message(s, name(k));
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
            stop_after(run, from - 1);
            return location(held_at) + refusal;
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
        const std::uint64_t at = value_offset(run, from + taken);
        stop_after(run, from + taken + group - 1);
        return location(at) + refusal;
      }
    }
    if constexpr (group > 1) {
      if (whole < run.size()) {
        if (held == 0) held_at = pin(value_offset(run, whole));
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
