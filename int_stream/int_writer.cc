#include "int_stream/int_writer.h"

#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace int_stream {

void open_fd_writer(int_writer& w, int fd) {
  w.fd = fd;
  w.text = nullptr;
  w.used = 0;
  w.error_number = 0;
}

void open_string_writer(int_writer& w, std::string* text) {
  w.fd = -1;
  w.text = text;
  w.used = 0;
  w.error_number = 0;
}

bool flush(int_writer& w) {
  const char* p = w.block;
  std::size_t left = w.used;
  w.used = 0;
  if (w.error_number != 0) return false;
  if (w.fd < 0) {
    w.text->append(p, left);
    return true;
  }
  while (left > 0) {
    ssize_t n = ::write(w.fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      w.error_number = errno;
      return false;
    }
    if (n == 0) {  // write(2) never does this for a non-empty write; be safe
      w.error_number = EIO;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

std::string finish_output(int_writer& w, std::string failure) {
  if (!flush(w) && failure.empty()) return "write error: " + write_error_text(w);
  return failure;
}

std::string write_error_text(const int_writer& w) { return std::strerror(w.error_number); }

}  // namespace int_stream
