// SPDX-License-Identifier: MIT
// Buffered decimal output to a file descriptor or to a string.
#pragma once

#include <bit>
#include <cassert>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "int_stream/digits.h"

namespace int_stream {

// A pipe's reader wakes once per write, so writes into a pipe are large: up
// to 1 MiB, the most a pipe is asked to hold.
inline constexpr std::size_t writer_capacity = 1 << 20;
// Into anything else, a file or a terminal, writes of 128 KiB cost no more
// per byte, and the rest of the block is then never touched: its memory is
// never taken from the system.
inline constexpr std::size_t writer_file_capacity = 1 << 17;

// Bytes past the room asked for that a writer into it may overwrite: vector
// stores of fixed size may reach up to this far past the end of what they
// write. Nothing past the room is ever written out.
inline constexpr std::size_t writer_slack = 64;

namespace detail {

// The state of an output sink, which only this module's functions reach
// (int_writer holds it as a private base). Bytes collect in `block` and
// leave through write(2) when the block fills and whenever flush() is
// called. The first failed write is kept in `error_number`; from then on
// everything written is dropped, so a caller may keep writing and check
// once, at its next flush.
struct writer_state {
  int fd = -1;                             // destination, or -1 to append to `text`
  std::string* text = nullptr;             // destination when fd is -1
  std::size_t used = 0;                    // bytes pending in `block`
  bool wrote = false;                      // whether any write(2) was made
  int error_number = 0;                    // errno of the first failed write, or 0
  std::size_t capacity = writer_capacity;  // how much of `block` holds output
  std::size_t asked = 0;                   // the room last asked for
  // Last, so that a store past the slack leaves the object.
  char block[writer_capacity + writer_slack];
};

}  // namespace detail

// An output sink. Programs and tests reach it only through the functions
// below, which are its module's own.
class int_writer : private detail::writer_state {
 private:
  friend void open_fd_writer(int_writer& w, int fd);
  friend void open_string_writer(int_writer& w, std::string* text);
  friend bool flush(int_writer& w);
  friend char* room(int_writer& w, std::size_t bytes);
  friend void commit(int_writer& w, const char* end);
  friend std::string finish_output(int_writer& w, std::string failure);
  friend void write_bytes(int_writer& w, const char* bytes, std::size_t size);
  friend bool has_pending_output(const int_writer& w);
  friend bool write_failed(const int_writer& w);
  friend std::string write_error_text(const int_writer& w);
};

// Makes `w` write to descriptor `fd`. When `fd` is a pipe, asks for it to
// hold writer_capacity bytes, so that a write seldom waits for the reader
// (where the system refuses, the pipe stays as it was), and writes in blocks
// of that size; into anything else, in blocks of writer_file_capacity.
void open_fd_writer(int_writer& w, int fd);
// Makes `w` append everything it writes to `*text`.
void open_string_writer(int_writer& w, std::string* text);

// Writes out every pending byte, retrying on EINTR and short writes. Returns
// false when this or any earlier write failed.
bool flush(int_writer& w);

// Room for `bytes` (at most writer_file_capacity) more bytes of output,
// with writer_slack more after them that may be overwritten: flushes what
// is pending if it must, and returns where the bytes go. They count once
// commit() says where they end.
char* room(int_writer& w, std::size_t bytes);

// Takes the bytes written into the room last asked for, up to `end`, which
// lies no further than the room's size from its start.
inline void commit(int_writer& w, const char* end) {
  const auto size = static_cast<std::size_t>(end - (w.block + w.used));
  assert(size <= w.asked);
  w.used += size;
  w.asked = 0;
}

// Writes `value` in decimal at `out`, which has room for 11 bytes, and
// returns the end of what it wrote.
inline char* put_int(char* out, std::int32_t value) {
  if constexpr (std::endian::native != std::endian::little) {
    return std::to_chars(out, out + 11, value).ptr;
  } else {
    // Random signs would defeat branch prediction: the "-" is always
    // stored and then kept or overwritten.
    const auto magnitude = static_cast<std::uint32_t>(value);
    const std::uint32_t v = value < 0 ? 0U - magnitude : magnitude;
    *out = '-';
    out += value < 0 ? 1 : 0;
    if (v < 100000000) {
      const std::uint64_t d = eight_digits(v);
      // Leading zeros; a lone 0 keeps its last digit.
      const int skip = std::countr_zero(d | (std::uint64_t{1} << 56)) / 8;
      const std::uint64_t text = (d + ascii_zeros) >> (8 * skip);
      std::memcpy(out, &text, 8);
      return out + 8 - skip;
    }
    const std::uint32_t top = v / 100000000;  // 1..21: v is at most 2^31
    if (top >= 10) *out++ = static_cast<char>('0' + top / 10);
    *out++ = static_cast<char>('0' + top % 10);
    const std::uint64_t text = eight_digits(v % 100000000) + ascii_zeros;
    std::memcpy(out, &text, 8);
    return out + 8;
  }
}

// Writes `value` in decimal: a "-" before a negative value, no plus sign, no
// leading zeros, no padding.
inline void write_int(int_writer& w, std::int32_t value) { commit(w, put_int(room(w, 11), value)); }

// Writes `size` bytes from `bytes` after what is pending: a large piece
// straight out after them, without copying it into the block.
void write_bytes(int_writer& w, const char* bytes, std::size_t size);

// Ends a run's output: writes out what is pending and, for a descriptor,
// closes it, since some file systems report a failed write only at close.
// Returns `failure`, the run's own description of what went wrong (lines
// apart by '\n'), followed, when a write failed and `failure` does not
// already say so, by the line "write error: <reason>".
std::string finish_output(int_writer& w, std::string failure);

// Whether bytes are waiting in the block for the next flush.
inline bool has_pending_output(const int_writer& w) { return w.used > 0; }

// Whether a write has failed; from then on `w` drops what it is given.
inline bool write_failed(const int_writer& w) { return w.error_number != 0; }

// Text of the first failed write, for example "No space left on device".
std::string write_error_text(const int_writer& w);

}  // namespace int_stream
