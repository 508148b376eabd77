// SPDX-License-Identifier: MIT
#include "int_stream/int_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cassert>
#include <cerrno>
#include <cstring>

#include "int_stream/write_all.h"

namespace int_stream {

// Also clears a kept error, so one writer can serve run after run. Bytes still pending are
// dropped, and a descriptor still held is not closed here.
void int_writer::reset(int fd, std::string* text, std::size_t capacity) {
  fd_ = fd;
  text_ = text;
  used_ = 0;
  asked_ = 0;
  wrote_ = false;
  error_number_ = 0;
  capacity_ = capacity;
}

void int_writer::open_fd(int fd) {
  struct stat about {};
  const bool pipe = ::fstat(fd, &about) == 0 && S_ISFIFO(about.st_mode);
  reset(fd, nullptr, pipe ? writer_capacity : file_write_size);
#ifdef F_SETPIPE_SZ
  if (pipe) ::fcntl(fd, F_SETPIPE_SZ, static_cast<int>(writer_capacity));
#endif
}

void int_writer::open_string(std::string* text) { reset(-1, text, writer_capacity); }

bool int_writer::flush() {
  const std::size_t left = used_;
  // Emptied before the error check: after a failed write the pending bytes are dropped, and room()
  // finds an empty block whether or not the flush succeeded.
  used_ = 0;
  if (error_number_ != 0) return false;
  if (left == 0) return true;
  if (fd_ < 0) {
    text_->append(block_, left);
    return true;
  }
  wrote_ = true;
  error_number_ = write_all(fd_, block_, left);
  return error_number_ == 0;
}

void int_writer::close_output() {
  if (fd_ < 0) return;
  const int fd = fd_;
  // Cleared before close(), so a second call returns at the check above and the number is never
  // closed twice.
  fd_ = -1;
  if (::close(fd) == 0 || errno == EINTR) return;  // after EINTR it is closed
  if (errno == EBADF && !wrote_) return;
  if (error_number_ == 0) error_number_ = errno;
}

char* int_writer::room(std::size_t bytes) {
  assert(bytes <= file_write_size && bytes <= capacity_);
  if (capacity_ - used_ < bytes) flush();
  asked_ = bytes;
  return block_ + used_;
}

void int_writer::write_bytes(const char* bytes, std::size_t size) {
  // With 130000 of 131072 bytes used, 1072 are left: a piece of 2000 bytes flushes the block and
  // then goes out directly, which keeps the order.
  if (size < (std::size_t{1} << 14) && capacity_ - used_ >= size) {
    if (size > 0) std::memcpy(block_ + used_, bytes, size);
    used_ += size;
    return;
  }
  if (!flush()) return;
  if (fd_ < 0) {
    text_->append(bytes, size);
    return;
  }
  wrote_ = true;
  error_number_ = write_all(fd_, bytes, size);
}

std::string int_writer::finish_output(std::string failure) {
  // Flushing must come first: close_output() sets fd_ to -1, which flush() takes to mean a string
  // destination.
  flush();
  close_output();
  if (error_number_ == 0) return failure;
  std::string write_failure = "write error: " + write_error_text();
  // A read may have stopped for this very error; it is said once.
  if (failure == write_failure) return failure;
  if (!failure.empty()) failure += '\n';
  return failure + write_failure;
}

std::string int_writer::write_error_text() const { return std::strerror(error_number_); }

}  // namespace int_stream
