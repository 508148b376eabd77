// Buffered decimal output to a file descriptor or to a string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace int_stream {

inline constexpr std::size_t writer_capacity = 1 << 16;

// Output sink. Bytes collect in `block` and leave through write(2) when the
// block fills and whenever flush() is called. The first failed write is kept
// in `error_number`; from then on everything written is dropped, so a caller
// may keep writing and check once, at its next flush.
struct int_writer {
  int fd = -1;                    // destination, or -1 to append to `text`
  std::string* text = nullptr;    // destination when fd is -1
  std::size_t used = 0;           // bytes pending in `block`
  int error_number = 0;           // errno of the first failed write, or 0
  char block[writer_capacity];
};

// Makes `w` write to descriptor `fd`.
void open_fd_writer(int_writer& w, int fd);
// Makes `w` append everything it writes to `*text`.
void open_string_writer(int_writer& w, std::string* text);

// Writes out every pending byte, retrying on EINTR and short writes. Returns
// false when this or any earlier write failed.
bool flush(int_writer& w);

// Makes room for at least `bytes` more pending bytes (bytes <= capacity).
inline void reserve(int_writer& w, std::size_t bytes) {
  if (writer_capacity - w.used < bytes) flush(w);
}

// Writes `value` in decimal: a "-" before a negative value, no plus sign, no
// leading zeros, no padding.
void write_int(int_writer& w, std::int32_t value);

// Writes `value` in decimal followed by one space.
void write_answer(int_writer& w, std::int32_t value);

// Ends a run's output: flushes `w` and returns `failure`, the run's own
// description of what went wrong, or, when that is empty and some write
// failed, "write error: <reason>".
std::string finish_output(int_writer& w, std::string failure);

// Text of the first failed write, for example "No space left on device".
std::string write_error_text(const int_writer& w);

}  // namespace int_stream
