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

namespace {

void reset(detail::writer_state& w, int fd, std::string* text, std::size_t capacity) {
  w.fd = fd;
  w.text = text;
  w.used = 0;
  w.asked = 0;
  w.wrote = false;
  w.error_number = 0;
  w.capacity = capacity;
}

}  // namespace

void open_fd_writer(int_writer& w, int fd) {
  struct stat about {};
  const bool pipe = ::fstat(fd, &about) == 0 && S_ISFIFO(about.st_mode);
  reset(w, fd, nullptr, pipe ? writer_capacity : writer_file_capacity);
#ifdef F_SETPIPE_SZ
  if (pipe) ::fcntl(fd, F_SETPIPE_SZ, static_cast<int>(writer_capacity));
#endif
}

void open_string_writer(int_writer& w, std::string* text) { reset(w, -1, text, writer_capacity); }

bool flush(int_writer& w) {
  const std::size_t left = w.used;
  w.used = 0;
  if (w.error_number != 0) return false;
  if (left == 0) return true;
  if (w.fd < 0) {
    w.text->append(w.block, left);
    return true;
  }
  w.wrote = true;
  w.error_number = write_all(w.fd, w.block, left);
  return w.error_number == 0;
}

namespace {

// Closes the descriptor of `w` after its last write. A descriptor that was
// never open is no error if nothing was ever written to it, as for a
// program run with its output closed that has nothing to say.
void close_output(detail::writer_state& w) {
  if (w.fd < 0) return;
  const int fd = w.fd;
  w.fd = -1;
  if (::close(fd) == 0 || errno == EINTR) return;  // after EINTR it is closed
  if (errno == EBADF && !w.wrote) return;
  if (w.error_number == 0) w.error_number = errno;
}

}  // namespace

char* room(int_writer& w, std::size_t bytes) {
  assert(bytes <= writer_file_capacity && bytes <= w.capacity);
  if (w.capacity - w.used < bytes) flush(w);
  w.asked = bytes;
  return w.block + w.used;
}

void write_bytes(int_writer& w, const char* bytes, std::size_t size) {
  if (size < (std::size_t{1} << 14) && w.capacity - w.used >= size) {
    if (size > 0) std::memcpy(w.block + w.used, bytes, size);
    w.used += size;
    return;
  }
  if (!flush(w)) return;
  if (w.fd < 0) {
    w.text->append(bytes, size);
    return;
  }
  w.wrote = true;
  w.error_number = write_all(w.fd, bytes, size);
}

std::string finish_output(int_writer& w, std::string failure) {
  flush(w);
  close_output(w);
  if (w.error_number == 0) return failure;
  std::string write_failure = "write error: " + write_error_text(w);
  // A read may have stopped for this very error; it is said once.
  if (failure == write_failure) return failure;
  if (!failure.empty()) failure += '\n';
  return failure + write_failure;
}

std::string write_error_text(const int_writer& w) { return std::strerror(w.error_number); }

}  // namespace int_stream
