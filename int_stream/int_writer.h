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
// Into anything else, a file or a terminal, output leaves in writes of
// 128 KiB, which cost no more per byte, and the rest of the block is then
// never touched: its memory is never taken from the system. The most room
// a writer may ask for is therefore this much.
inline constexpr std::size_t file_write_size = 1 << 17;

// Bytes past the room asked for that a writer into it may overwrite: vector
// stores of fixed size may reach up to this far past the end of what they
// write. Nothing past the room is ever written out.
inline constexpr std::size_t writer_slack = 64;

// An output sink. Bytes collect in a block and leave through write(2) when
// the block fills and whenever flush() is called. The first failed write is
// kept; from then on everything written is dropped, so a caller may keep
// writing and check once, at its next flush.
class int_writer {
 public:
  // Makes the writer write to descriptor `fd`. When `fd` is a pipe, asks
  // for it to hold writer_capacity bytes, so that a write seldom waits for
  // the reader (where the system refuses, the pipe stays as it was), and
  // writes in blocks of that size; into anything else, in blocks of
  // file_write_size.
  void open_fd(int fd);
  // Makes the writer append everything it writes to `*text`.
  void open_string(std::string* text);

  // Writes out every pending byte, retrying on EINTR and short writes.
  // Returns false when this or any earlier write failed.
  bool flush();

  // Room for `bytes` (at most file_write_size) more bytes of output,
  // with writer_slack more after them that may be overwritten: flushes what
  // is pending if it must, and returns where the bytes go. They count once
  // commit() says where they end.
  char* room(std::size_t bytes);

  // Takes the bytes written into the room last asked for, up to `end`,
  // which lies no further than the room's size from its start.
  void commit(const char* end) {
    const auto size = static_cast<std::size_t>(end - (block_ + used_));
    assert(size <= asked_);
    used_ += size;
    asked_ = 0;
  }

  // Writes `value` in decimal: a "-" before a negative value, no plus sign,
  // no leading zeros, no padding.
  void write_int(std::int32_t value);

  // Writes `size` bytes from `bytes` after what is pending: a large piece
  // straight out after them, without copying it into the block.
  void write_bytes(const char* bytes, std::size_t size);

  // Ends a run's output: writes out what is pending and, for a descriptor,
  // closes it, since some file systems report a failed write only at close.
  // Returns `failure`, the run's own description of what went wrong (lines
  // apart by '\n'), followed, when a write failed and `failure` does not
  // already say so, by the line "write error: <reason>".
  std::string finish_output(std::string failure);

  // Whether bytes are waiting in the block for the next flush.
  bool has_pending_output() const { return used_ > 0; }

  // Whether a write has failed; from then on the writer drops what it is
  // given.
  bool write_failed() const { return error_number_ != 0; }

  // Text of the first failed write, for example "No space left on device".
  std::string write_error_text() const;

 private:
  // Makes the writer empty, with nothing written, into `fd` or `text`.
  void reset(int fd, std::string* text, std::size_t capacity);
  // Closes the descriptor after the last write. A descriptor that was never
  // open is no error if nothing was ever written to it, as for a program
  // run with its output closed that has nothing to say.
  void close_output();

  int fd_ = -1;                             // destination, or -1 to append to text_
  std::string* text_ = nullptr;             // destination when fd_ is -1
  std::size_t used_ = 0;                    // bytes pending in block_
  bool wrote_ = false;                      // whether any write(2) was made
  int error_number_ = 0;                    // errno of the first failed write, or 0
  std::size_t capacity_ = writer_capacity;  // how much of block_ holds output
  std::size_t asked_ = 0;                   // the room last asked for
  // Last, so that a store past the slack leaves the object.
  char block_[writer_capacity + writer_slack];
};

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

inline void int_writer::write_int(std::int32_t value) { commit(put_int(room(11), value)); }

}  // namespace int_stream
