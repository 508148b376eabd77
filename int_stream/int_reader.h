// Reading whitespace-separated decimal integers, in large blocks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "int_stream/scalar_scan.h"
#include "int_stream/scan_paths.h"

namespace int_stream {

struct int_writer;

inline constexpr std::size_t reader_capacity = 1 << 17;
// Room past the data for the widest load of a scan: 64 bytes.
inline constexpr std::size_t reader_padding = 64;

enum class read_status : std::uint8_t {
  ok,
  end_of_input,  // only whitespace was left
  not_integer,   // the next token does not start with [+-]?[0-9]
  out_of_range,  // a well-formed integer outside -2147483648..2147483647
  read_error,    // read(2) failed; see `error_number`
  write_error,   // the pending output could not be written before a read
};

// Input source: a descriptor read with read(2) in blocks of up to
// `reader_capacity` bytes, or a byte string handed out `chunk` bytes at a
// time (for tests, which can so imitate a pipe's short reads). Programs
// reach it only through the functions below; tests may look inside.
//
// block[0, end - block) holds the bytes read and not yet consumed from `pos`
// on, and *end is always a NUL: a byte that is neither a digit nor
// whitespace, so the scanning loops stop there without a bounds check. The
// block has `reader_padding` bytes to spare past its capacity, all NULs
// from `end` on, so that 64 bytes can be loaded at once from any position
// before `end`, and eight from `end` itself, without reading a byte never
// written. Runs of values are scanned by `scan`.
struct int_reader {
  int fd = -1;             // source descriptor, or -1 for `bytes`
  std::string_view bytes;  // what is left of the byte source
  std::size_t chunk = reader_capacity;
  int_writer* pending = nullptr;  // flushed before any read that may block
  token_scanner scan = nullptr;
  const char* pos = block;
  const char* end = block;
  std::uint64_t fills = 0;  // how many times the block has been refilled
  bool at_end = false;      // the source has no more bytes
  int error_number = 0;     // errno of a failed read(2), or 0
  std::string bad_token;    // after not_integer/out_of_range: the token
  // Only the bytes read and the padding after them are ever written, so a
  // static reader takes from the system only the pages its input fills.
  char block[reader_capacity + reader_padding];

  int_reader() = default;
  int_reader(const int_reader&) = delete;  // pos and end point into block
  int_reader& operator=(const int_reader&) = delete;
};

// Makes `r` read descriptor `fd`, flushing `*pending` (if not null) before
// any read(2) that may block: one where poll(2) finds nothing waiting. Both
// kinds of reader scan with scan_paths().best().
void open_fd_reader(int_reader& r, int fd, int_writer* pending);
// Makes `r` read `bytes`, `chunk` bytes (at least 1) per refill. The bytes
// must outlive the reader's use.
void open_bytes_reader(int_reader& r, std::string_view bytes, std::size_t chunk = reader_capacity);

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
// offending text (at most a few dozen bytes) is kept in `bad_token`; after
// any failure the reader should not be used again.
read_status read_int(int_reader& r, std::int32_t& value);

// One line saying what went wrong with a failed read of the value named
// `what`, for example `query 3: expected an integer, found "x1"`. Read and
// write errors are not about a value and say so without `what`.
std::string read_failure_message(const int_reader& r, read_status status, std::string_view what);

// The most values that a run holds.
inline constexpr std::size_t run_length = 64;

// A run of values, as read_run reads them, in input order.
struct value_run {
  std::int32_t values[run_length];
  std::size_t size = 0;
  // Where the run lies in the reader's block, and which filling of the
  // block that is: stop_after's business alone.
  const char* start = nullptr;
  const char* after = nullptr;
  std::uint64_t fill = 0;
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

// read_run where the block holds no value whole: one through read_int.
read_status read_one_run(int_reader& r, value_run& run);

}  // namespace detail

// Reads into `run` at least one and at most `max` (1 to run_length) values:
// as many as the block holds whole, read as read_int would, or else one
// through read_int, which may read from the source and so block. Returns
// read_int's status, or ok. A run that stops short of `max` may have
// consumed whitespace after its last value.
inline read_status read_run(int_reader& r, value_run& run, std::size_t max) {
  run.start = r.pos;
  run.size = detail::read_buffered(r, run.values, max);
  if (run.size == 0) return detail::read_one_run(r, run);
  run.after = r.pos;
  run.fill = r.fills;
  return read_status::ok;
}

// Puts `r` just after value `i` of `run`, as if the values had been read one
// at a time and the program had refused that one: it is the last byte
// consumed. Only for the run read last, before anything else is read.
void stop_after(int_reader& r, const value_run& run, std::size_t i);

// Reads `count` values, in runs, and hands each to `take(k, value)` with its
// number k from 0; `take` returns false to refuse it. Returns an empty
// string, or for the first value that could not be read its
// read_failure_message under the name `name(k)`, or for the first value
// refused `refusal(k, value)`, the reader then just after it.
template <class Take, class Name, class Refusal>
std::string read_values(int_reader& in, std::int64_t count, Take take, Name name, Refusal refusal) {
  value_run run;
  for (std::int64_t k = 0; k < count;) {
    const auto wanted =
        static_cast<std::size_t>(std::min(count - k, static_cast<std::int64_t>(run_length)));
    if (read_status s = read_run(in, run, wanted); s != read_status::ok)
      return read_failure_message(in, s, name(k));
    for (std::size_t i = 0; i < run.size; ++i, ++k) {
      if (!take(k, run.values[i])) {
        stop_after(in, run, i);
        return refusal(k, run.values[i]);
      }
    }
  }
  return {};
}

}  // namespace int_stream
