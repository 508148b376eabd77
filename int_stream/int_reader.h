// Reading whitespace-separated decimal integers, in large blocks.
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "int_stream/int_writer.h"
#include "int_stream/vector_scan.h"

namespace int_stream {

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
// time (for tests, which can so imitate a pipe's short reads).
//
// block[0, end - block) holds the bytes read and not yet consumed from `pos`
// on, and *end is always a NUL: a byte that is neither a digit nor
// whitespace, so the scanning loops stop there without a bounds check. The
// block has `reader_padding` bytes to spare past its capacity, so that 64
// bytes can be loaded at once from any position before `end`, and eight
// from `end` itself. Runs of values are scanned by `scan`, the vector path
// for this processor, or by the portable path where it is null.
struct int_reader {
  int fd = -1;             // source descriptor, or -1 for `bytes`
  std::string_view bytes;  // what is left of the byte source
  std::size_t chunk = reader_capacity;
  int_writer* pending = nullptr;  // flushed before any read that may block
  vector_scanner scan = nullptr;
  const char* pos = block;
  const char* end = block;
  bool at_end = false;    // the source has no more bytes
  int error_number = 0;   // errno of a failed read(2), or 0
  std::string bad_token;  // after not_integer/out_of_range: the token
  char block[reader_capacity + reader_padding] = {};

  int_reader() = default;
  int_reader(const int_reader&) = delete;  // pos and end point into block
  int_reader& operator=(const int_reader&) = delete;
};

// Makes `r` read descriptor `fd`, flushing `*pending` (if not null) before
// any read(2) that may block: one where poll(2) finds nothing waiting. Both
// kinds of reader scan with best_scanner().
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

// Refills the empty block. Returns false at the end of the source or on an
// error (then error_number is set, or the pending writer holds its error).
bool refill(int_reader& r);

// read_int for the cases that scan_simple_int leaves: a plus sign, eight or
// more digits, a token that reaches the end of the block, bad input.
read_status read_slow(int_reader& r, std::int32_t& value);

// Whether the unread bytes of `r` lie inside its block, ended by the NUL and
// followed by the padding that the scans' wide loads need: what the scanning
// functions take for granted.
inline bool has_padding(const int_reader& r) {
  return r.block <= r.pos && r.pos <= r.end && r.end <= r.block + reader_capacity && *r.end == '\0';
}

// Which bytes are whitespace: space, \t, \n, \v, \f and \r.
struct space_bytes {
  bool is[256];
  constexpr space_bytes() : is() {
    for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) is[c] = true;
  }
};
inline constexpr space_bytes space_table{};

inline bool is_space(char c) { return space_table.is[static_cast<unsigned char>(c)]; }
inline bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// The value of the first `length` (1 to 8) digits of the text whose bytes,
// each XORed with '0', are `digit_values` (first byte lowest).
inline std::uint32_t convert_digits(std::uint64_t digit_values, int length) {
  // The digits moved to the top, after zeros; then pairs, quads and octets
  // of digits are combined by three multiplications.
  std::uint64_t v = digit_values << (8 * (8 - length));
  v = v * 10 + (v >> 8);
  v = ((v & 0x000000FF000000FFULL) * 0x000F424000000064ULL +
       ((v >> 16) & 0x000000FF000000FFULL) * 0x0000271000000001ULL) >>
      32;
  return static_cast<std::uint32_t>(v);
}

// Eight bytes of text XORed with this hold, in each byte that is a digit,
// that digit's value (the first byte lowest).
inline constexpr std::uint64_t ascii_zeros = 0x3030303030303030ULL;

// Bit 7 set in each byte of `d` (text XORed with ascii_zeros) that is not a
// digit: a value above 9 either has bit 7 set or reaches it once 0x76 is
// added. The addition's carries run only from a non-digit byte into the
// bytes after it, which callers never use.
inline std::uint64_t non_digit_flags(std::uint64_t d) {
  return ((d + 0x7676767676767676ULL) | d) & 0x8080808080808080ULL;
}

// The common case of read_int, for a token at or after `p` in a block that
// ends at `end`: a "-" or nothing followed by one to seven digits that end
// before `end`, found and converted eight bytes at a time. On success stores
// the value, moves `p` past the token and returns true; otherwise moves `p`
// past whitespace only and returns false. Needs eight readable bytes at every
// position up to `end`.
inline bool scan_simple_int(const char*& p, const char* end, std::int32_t& value) {
  assert(p <= end && *end == '\0');
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, p, 8);
    // Commonest of all: one whitespace byte (the one that ended the last
    // token), then up to six digits, all in these eight bytes.
    if (is_space(static_cast<char>(bytes))) {
      const std::uint64_t d = bytes ^ ascii_zeros;
      const int length = std::countr_zero(non_digit_flags(d) & ~std::uint64_t{0xFF}) / 8 - 1;
      if (length >= 1 && length <= 6 && p + 1 + length != end) {
        value = static_cast<std::int32_t>(convert_digits(d >> 8, length));
        p += 1 + length;
        return true;
      }
    }
    while (is_space(*p)) ++p;
    const bool negative = *p == '-';
    const char* digits = p + (negative ? 1 : 0);
    std::memcpy(&bytes, digits, 8);
    const std::uint64_t d = bytes ^ ascii_zeros;
    const int length = std::countr_zero(non_digit_flags(d)) / 8;
    if (length >= 1 && length <= 7 && digits + length != end) {
      const std::uint32_t magnitude = convert_digits(d, length);
      value = static_cast<std::int32_t>(negative ? 0U - magnitude : magnitude);
      p = digits + length;
      return true;
    }
  } else {
    while (is_space(*p)) ++p;
  }
  return false;
}

// Reads the next integer the way formatted extraction of a 32-bit int in the
// classic locale does: skips space, \t, \n, \v, \f and \r; takes an optional
// sign immediately followed by decimal digits, any number of them leading
// zeros; stops at the first byte that is not a digit and leaves it unread.
// On ok, stores the value in `value`. On not_integer and out_of_range the
// offending text (at most a few dozen bytes) is kept in `bad_token`; after
// any failure the reader should not be used again.
inline read_status read_int(int_reader& r, std::int32_t& value) {
  assert(has_padding(r));
  return scan_simple_int(r.pos, r.end, value) ? read_status::ok : read_slow(r, value);
}

// read_buffered on the portable path: scan_simple_int, with two short
// tokens taken from one load where they fit.
inline std::size_t read_buffered_portable(const char*& p, const char* end, std::int32_t* values,
                                          std::size_t max) {
  std::size_t count = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Short tokens, as in "12 7\n", often come two to a word: then both are
    // taken from one load, which halves the chain of dependent loads.
    while (count + 2 <= max) {
      std::uint64_t bytes = 0;
      std::memcpy(&bytes, p, 8);
      const std::uint64_t d = bytes ^ ascii_zeros;
      const std::uint64_t non_digits = non_digit_flags(d);
      const int first = std::countr_zero(non_digits & ~std::uint64_t{0xFF}) / 8 - 1;
      if (!is_space(static_cast<char>(bytes)) || first < 1 || first > 4) break;
      const int gap = 1 + first;  // where the first token's terminator is
      // The byte between them, taken from the word rather than loaded again.
      const auto between = static_cast<unsigned char>(bytes >> (8 * gap));
      if (between != ' ' && static_cast<unsigned char>(between - '\t') > '\r' - '\t') break;
      const int second = std::countr_zero(non_digits >> (8 * (gap + 1))) / 8;
      if (second < 1 || gap + 1 + second > 7 || p + gap + 1 + second == end) break;
      values[count] = static_cast<std::int32_t>(convert_digits(d >> 8, first));
      values[count + 1] = static_cast<std::int32_t>(convert_digits(d >> (8 * (gap + 1)), second));
      count += 2;
      p += gap + 1 + second;
    }
  }
  while (count < max && scan_simple_int(p, end, values[count])) ++count;
  return count;
}

// Reads, as read_int would, up to `max` integers that the scans can take
// from the block, into `values`; returns how many. Stops early at a token
// that needs read_int (which may have to read from the source), having
// consumed only whitespace after the integers read. Never blocks.
inline std::size_t read_buffered(int_reader& r, std::int32_t* values, std::size_t max) {
  assert(has_padding(r));
  const char* p = r.pos;  // a local, so that the loops keep it in a register
  std::size_t count = 0;
  if (r.scan == nullptr) {
    count = read_buffered_portable(p, r.end, values, max);
  } else {
    // The vector path takes the plain tokens; what it leaves, one token at
    // a time, the scalar one.
    while (count < max) {
      count += r.scan(p, r.end, values + count, max - count);
      if (count == max || !scan_simple_int(p, r.end, values[count])) break;
      ++count;
    }
  }
  r.pos = p;
  return count;
}

// Reads at least one and at most `max` integers into `values`, `got` of
// them: those that read_buffered takes, or else one through read_int, which
// may read from the source. Returns read_int's status, or ok.
inline read_status read_some(int_reader& r, std::int32_t* values, std::size_t max,
                             std::size_t& got) {
  got = read_buffered(r, values, max);
  if (got > 0) return read_status::ok;
  const read_status s = read_int(r, values[0]);
  got = s == read_status::ok ? 1 : 0;
  return s;
}

// The most values that read_values, and the programs' own loops over runs,
// take from the block at once.
inline constexpr std::size_t run_length = 64;

// A run of values as read_some read it, with what it takes to put the
// reader back just after any one of them.
struct value_run {
  std::size_t size = 0;
  const char* start = nullptr;  // where read_buffered began the run
  const char* after = nullptr;  // just after its last value
};

// read_some into `values`, keeping the run's marks in `run`.
inline read_status read_run(int_reader& r, std::int32_t* values, std::size_t max, value_run& run) {
  run.start = r.pos;
  const read_status s = read_some(r, values, max, run.size);
  run.after = r.pos;
  return s;
}

// Puts `r` just after value `i` of `run`, the last one it read, so that a
// value refused by the program is the last one consumed, as when values are
// read one at a time. The block must still be the one the run was read
// from, as it is until the next read that may refill it.
void back_to_value(int_reader& r, const value_run& run, std::size_t i);

// One line saying what went wrong with a failed read of the value named
// `what`, for example `query 3: expected an integer, found "x1"`. Read and
// write errors are not about a value and say so without `what`.
std::string read_failure_message(const int_reader& r, read_status status, std::string_view what);

// Reads `count` values, in runs from the block where it can, and hands each
// to `take(k, value)` with its number k from 0; `take` returns false to
// refuse it. Returns an empty string, or for the first value that could not
// be read its read_failure_message under the name `name(k)`, or for the
// first value refused `refusal(k, value)`, the reader then just after it.
template <class Take, class Name, class Refusal>
std::string read_values(int_reader& in, std::int64_t count, Take take, Name name, Refusal refusal) {
  std::int32_t values[run_length];
  for (std::int64_t k = 0; k < count;) {
    value_run run;
    const auto wanted =
        static_cast<std::size_t>(std::min(count - k, static_cast<std::int64_t>(run_length)));
    if (read_status s = read_run(in, values, wanted, run); s != read_status::ok)
      return read_failure_message(in, s, name(k));
    for (std::size_t i = 0; i < run.size; ++i, ++k) {
      if (!take(k, values[i])) {
        back_to_value(in, run, i);
        return refusal(k, values[i]);
      }
    }
  }
  return {};
}

}  // namespace int_stream
