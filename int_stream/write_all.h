// SPDX-License-Identifier: MIT
// Writing a whole buffer to a descriptor, however the descriptor behaves.
#pragma once

#include <cstddef>

namespace int_stream {

// Writes all `size` bytes at `data` to `fd`. Retries after EINTR and short
// writes, and while a non-blocking descriptor is full (EAGAIN) waits with
// poll(2) until it can take more. Returns 0, or the errno of the write that
// failed; then an unknown part of the bytes may have been written.
int write_all(int fd, const char* data, std::size_t size);

}  // namespace int_stream
