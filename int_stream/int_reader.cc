// SPDX-License-Identifier: MIT
#include "int_stream/int_reader.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>

#include "int_stream/fallback_count.h"
#include "int_stream/int_writer.h"
#include "int_stream/scalar_scan.h"
#include "int_stream/scan_paths.h"

namespace int_stream {

using detail::reader_state;

namespace {

// What the scans take for granted: the unread bytes lie inside the block,
// ended by the NUL, with the padding that wide loads need after them.
[[maybe_unused]] bool block_is_sound(const reader_state& r) {
  return r.block <= r.pos && r.pos <= r.end && r.end <= r.block + reader_capacity && *r.end == '\0';
}

bool refill(reader_state& r);

// Makes the block hold its first `size` bytes, all unread, followed by the
// NULs that the scans stop at and that keep every byte they load from
// before `end` defined.
void fill_block(reader_state& r, std::size_t size) {
  r.pos = r.block;
  r.end = r.block + size;
  r.counted_to = r.block;
  std::memset(r.block + size, 0, reader_padding);
}

// Whether the reader counts line feeds as its blocks pass: a named pipe's.
bool counts_as_it_goes(const reader_state& r) {
  return r.fd >= 0 && r.origin < 0 && r.name != nullptr;
}

// Most bytes of a bad token that its message quotes: a longer one shows its
// first and its last token_shown / 2 bytes with "..." between them, so that
// its sign and its last digits, the ones that matter, are both there.
constexpr std::size_t token_shown = 32;
// Most bytes of a bad token read from the point where it is known to be
// bad (its first byte that no integer has, or just after the digit that
// takes it out of range), to find its end: an endless token must not keep
// the program busy. A "..." after the last shown byte marks a token that
// went on past them.
constexpr std::size_t token_read_past = 4096;

// A bad token as its message shows it, taken a byte at a time in bounded
// space, however long the token.
class shown_token {
 public:
  void add(char c) {
    if (head_.size() < half) {
      head_ += c;
      return;
    }
    if (tail_.size() == half) {
      tail_.erase(0, 1);
      dropped_ = true;
    }
    tail_ += c;
  }

  void add_zeros(std::uint64_t count) {
    for (; count > 0 && head_.size() < half; --count) head_ += '0';
    if (count > half) {  // what the tail held and the first of these go
      dropped_ = true;
      tail_.clear();
      count = half;
    }
    for (; count > 0; --count) add('0');
  }

  // What the message quotes; `goes_on` when the token went on past the
  // bytes taken.
  std::string text(bool goes_on) const {
    std::string shown = head_;
    if (dropped_) shown += "...";
    shown += tail_;
    if (goes_on) shown += "...";
    return shown;
  }

 private:
  static constexpr std::size_t half = token_shown / 2;
  std::string head_;      // the first `half` bytes
  std::string tail_;      // the last `half` bytes after them, at most
  bool dropped_ = false;  // whether bytes between the two were let go
};

// The byte at r.pos, refilling the block when it is used up; -1 when the
// source has nothing more (at its end or because it failed).
int peek(reader_state& r) {
  if (r.pos == r.end && !refill(r)) return -1;
  return static_cast<unsigned char>(*r.pos);
}

// Whether a read of the source would return at once: a byte source always
// does, and so does a regular file; a pipe or terminal only once something
// is waiting in it (or its writer has gone).
bool ready(const reader_state& r) {
  if (r.fd < 0) return true;
  pollfd p{r.fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

// The offset of a byte of the block.
std::uint64_t offset_of(const reader_state& r, const char* p) {
  return r.taken - static_cast<std::uint64_t>(r.end - p);
}

// Where the token that ends just before `p` begins: its digits and the
// sign before them, all in the block, whose lead holds spaces.
const char* token_start(const char* p) {
  while (is_digit(p[-1])) --p;
  if (is_sign_byte(static_cast<unsigned char>(p[-1]))) --p;
  return p;
}

// Why peek() returned -1.
read_status stop_status(const reader_state& r) {
  if (r.error_number != 0) return read_status::read_error;
  if (r.pending != nullptr && write_failed(*r.pending)) return read_status::write_error;
  return read_status::end_of_input;
}

// Takes into `shown` the bytes from r.pos on that `take` accepts, at most
// token_read_past of them; returns whether the token goes on past those,
// or may: a token is known bad before it is kept, so keeping it never waits
// for the source, and where the bytes that have come end, what comes next
// may be more of it. Bytes past the bound stay unread.
template <class Take>
bool keep_token(reader_state& r, shown_token& shown, Take take) {
  for (std::size_t kept = 0;; ++kept) {
    // What has not come yet may go on with the token.
    if (r.pos == r.end && !ready(r)) return true;
    const int c = peek(r);
    if (c < 0 || !take(static_cast<char>(c))) return false;
    if (kept == token_read_past) return true;
    shown.add(static_cast<char>(c));
    ++r.pos;
  }
}

// Keeps, after `prefix`, the token that starts at r.pos, up to the next
// whitespace or the end of the input.
read_status reject_token(reader_state& r, const std::string& prefix) {
  shown_token shown;
  for (const char c : prefix) shown.add(c);
  const bool goes_on = keep_token(r, shown, [](char c) { return !is_space(c); });
  r.bad_token = shown.text(goes_on);
  return read_status::not_integer;
}

// Keeps the digits of a token known to be out of range, as they were typed:
// its sign, the `digits` digits consumed so far (leading zeros, then those
// of `so_far`), and the digits that follow.
read_status reject_range(reader_state& r, const std::string& sign, std::uint64_t digits,
                         std::uint64_t so_far) {
  const std::string significant = std::to_string(so_far);
  shown_token shown;
  for (const char c : sign) shown.add(c);
  shown.add_zeros(digits - significant.size());
  for (const char c : significant) shown.add(c);
  const bool goes_on = keep_token(r, shown, is_digit);
  r.bad_token = shown.text(goes_on);
  return read_status::out_of_range;
}

}  // namespace

void open_fd_reader(int_reader& r, int fd, int_writer* pending, const char* name) {
  std::memset(r.room, ' ', reader_lead);
  r.scan = scan_paths().best();
  r.fd = fd;
  r.bytes = {};
  r.whole = {};
  r.name = name;
  r.origin = fd >= 0 ? static_cast<std::int64_t>(::lseek(fd, 0, SEEK_CUR)) : -1;
  r.passed = {};
  r.counted = {};
  r.token_at = 0;
  r.range_at = 0;
  r.range_end = 0;
  r.chunk = reader_capacity;
  r.good_bytes = 0;
  r.failure = 0;
  r.pending = pending;
  ++r.fills;
  r.taken = 0;
  fill_block(r, 0);
  r.at_end = false;
  r.error_number = 0;
  r.bad_token.clear();
}

void open_bytes_reader(int_reader& r, std::string_view bytes, std::size_t chunk,
                       int_writer* pending, const char* name) {
  open_fd_reader(r, -1, pending, name);
  r.bytes = bytes;
  r.whole = bytes;
  r.chunk = std::clamp<std::size_t>(chunk, 1, reader_capacity);
}

void fail_reads_after(int_reader& r, std::size_t good, int error_number) {
  assert(r.fd < 0 && r.taken == 0 && error_number != 0);
  r.good_bytes = good;
  r.failure = error_number;
}

void use_scanner(int_reader& r, token_scanner scan) {
  assert(scan != nullptr);
  r.scan = scan;
}

void open_range_reader(int_reader& r, int fd, std::uint64_t begin, std::uint64_t end) {
  assert(begin < end);
  open_fd_reader(r, fd, nullptr, nullptr);
  r.origin = static_cast<std::int64_t>(begin);
  r.range_at = begin;
  r.range_end = end;
}

std::optional<file_rest> rest_of_file(const int_reader& r) {
  if (r.fd < 0 || r.origin < 0 || r.range_end != 0) return std::nullopt;
  struct stat about {};
  if (::fstat(r.fd, &about) != 0 || !S_ISREG(about.st_mode)) return std::nullopt;
  const std::uint64_t at = static_cast<std::uint64_t>(r.origin) + bytes_consumed(r);
  const auto size = static_cast<std::uint64_t>(about.st_size);
  return file_rest{r.fd, at, std::max(size, at)};
}

void resume_at(int_reader& r, std::uint64_t offset) {
  assert(r.fd >= 0 && r.origin >= 0 && offset >= static_cast<std::uint64_t>(r.origin));
  ::lseek(r.fd, static_cast<off_t>(offset), SEEK_SET);
  ++r.fills;
  fill_block(r, 0);
  r.taken = offset - static_cast<std::uint64_t>(r.origin);
  r.at_end = false;
}

void give_back_unread(int_reader& r) {
  if (r.fd < 0 || r.pos == r.end) return;
  // Fails harmlessly (ESPIPE) on a pipe or terminal.
  ::lseek(r.fd, -static_cast<off_t>(r.end - r.pos), SEEK_CUR);
  r.pos = r.end;
}

namespace {

// Refills the empty block. Returns false at the end of the source or on an
// error (then error_number is set, or the pending writer holds its error).
bool refill(reader_state& r) {
  // A pipe's bytes cannot be read again: their line feeds are counted as
  // they leave, where a message may need them.
  if (counts_as_it_goes(r)) {
    tally_lines(r.counted, r.counted_to, static_cast<std::size_t>(r.end - r.counted_to),
                offset_of(r, r.counted_to));
    r.passed = r.counted;
  }
  ++r.fills;
  fill_block(r, 0);  // what a failed or empty read leaves
  if (r.at_end || r.error_number != 0) return false;
  // A read that may block (until a person types the next line, say) must
  // find everything answered so far already out. Where the input is there
  // to be read, the answers wait, to leave in fewer and larger writes.
  // A failed write stops the reading too: nothing more can be answered.
  if (r.pending != nullptr) {
    if (has_pending_output(*r.pending) && !ready(r)) flush(*r.pending);
    if (write_failed(*r.pending)) return false;
  }
  std::size_t got = 0;
  if (r.fd < 0) {
    if (r.failure != 0 && r.good_bytes == 0) {  // as a failed read(2)
      r.error_number = r.failure;
      return false;
    }
    got = std::min(r.chunk, r.bytes.size());
    if (r.failure != 0) {
      got = std::min(got, r.good_bytes);
      r.good_bytes -= got;
    }
    if (got > 0) std::memcpy(r.block, r.bytes.data(), got);  // data() may be null
    r.bytes.remove_prefix(got);
  } else if (r.range_end != 0) {
    const auto want = static_cast<std::size_t>(
        std::min<std::uint64_t>(r.range_end - r.range_at, reader_capacity));
    for (; want > 0;) {
      const ssize_t n = ::pread(r.fd, r.block, want, static_cast<off_t>(r.range_at));
      if (n > 0) {
        got = static_cast<std::size_t>(n);
        r.range_at += got;
        break;
      }
      if (n < 0 && errno == EINTR) continue;
      // A file that ends before the stretch does has changed under the
      // reader: what it read of it cannot be trusted.
      r.error_number = n < 0 ? errno : EIO;
      return false;
    }
  } else {
    for (;;) {
      ssize_t n = ::read(r.fd, r.block, reader_capacity);
      if (n >= 0) {
        got = static_cast<std::size_t>(n);
        break;
      }
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {  // a non-blocking stdin
        pollfd ready{r.fd, POLLIN, 0};
        if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
      }
      r.error_number = errno;
      return false;
    }
  }
  if (got == 0) {
    r.at_end = true;
    return false;
  }
  r.taken += got;
  fill_block(r, got);
  return true;
}

// read_int for the cases that scan_simple_int leaves: eight or more digits,
// a token that reaches the end of the block, bad input. It is a converter
// of its own because only it may refill the block in the middle of a token
// and meet a failed read there.
read_status read_slow(reader_state& r, std::int32_t& value) {
  int c = peek(r);
  while (c >= 0 && is_space(static_cast<char>(c))) {
    ++r.pos;
    c = peek(r);
  }
  r.token_at = offset_of(r, r.pos);
  if (c < 0) return stop_status(r);

  std::string sign;
  if (is_sign_byte(static_cast<unsigned char>(c))) {
    sign = static_cast<char>(c);
    ++r.pos;
    c = peek(r);
    if (c < 0 && stop_status(r) != read_status::end_of_input) return stop_status(r);
  }
  if (c < 0 || !is_digit(static_cast<char>(c))) return reject_token(r, sign);

  const bool negative = sign == "-";
  const std::uint64_t limit = negative ? 2147483648U : 2147483647U;
  std::uint64_t v = 0;
  std::uint64_t digits = 0;  // leading zeros included
  while (c >= 0 && is_digit(static_cast<char>(c))) {
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
    ++digits;
    ++r.pos;
    if (v > limit) return reject_range(r, sign, digits, v);
    c = peek(r);
  }
  // A token cut short by a failed read is not trusted.
  if (c < 0 && stop_status(r) != read_status::end_of_input) return stop_status(r);
  const auto magnitude = static_cast<std::uint32_t>(v);
  value = static_cast<std::int32_t>(negative ? 0U - magnitude : magnitude);
  count_byte_by_byte_token();
  return read_status::ok;
}

}  // namespace

read_status read_int(int_reader& r, std::int32_t& value) {
  assert(block_is_sound(r));
  if (!scan_simple_int(r.pos, r.end, value)) return read_slow(r, value);
  r.token_at = offset_of(r, token_start(r.pos));
  return read_status::ok;
}

namespace detail {

read_status read_one_run(int_reader& r, value_run& run) {
  const read_status s = read_int(r, run.values_[0]);
  if (s != read_status::ok) return s;
  run.size_ = 1;
  run.start_ = nullptr;  // read_int may have refilled the block on the way
  run.after_ = r.pos;
  run.fill_ = r.fills;
  return s;
}

void stop_after(int_reader& r, const value_run& run, std::size_t i) {
  // The block must still hold the run: a refill since would have moved it.
  assert(run.fill_ == r.fills && i < run.size_);
  if (run.start_ == nullptr) {  // one value through read_int, which stopped just after it
    r.pos = run.after_;
    return;
  }
  // read_buffered took them all from the block, and reads the same ones
  // again from the same place, up to value i and not a byte further: a run
  // that stopped short of its most may have consumed whitespace after its
  // last value.
  r.pos = run.start_;
  std::int32_t again[run_length];
  [[maybe_unused]] const std::size_t got = read_buffered(r, again, i + 1);
  assert(got == i + 1);
}

std::uint64_t value_offset(int_reader& r, const value_run& run, std::size_t i) {
  assert(run.fill_ == r.fills && i < run.size_);
  if (run.start_ == nullptr) return r.token_at;  // one value, through read_int
  if (i + 1 == run.size_ && r.pos == run.after_) {
    // The run consumed only whitespace after its last value.
    const char* p = r.pos;
    while (is_space(p[-1])) --p;
    return offset_of(r, token_start(p));
  }
  // The values before it, read again from where the run began, and the
  // whitespace after them.
  const char* const pos = r.pos;
  r.pos = run.start_;
  std::int32_t again[run_length];
  [[maybe_unused]] const std::size_t got = read_buffered(r, again, i);
  assert(got == i);
  const char* p = r.pos;
  while (is_space(*p)) ++p;
  r.pos = pos;
  return offset_of(r, p);
}

}  // namespace detail

namespace {

// The token as printable text in double quotes: bytes outside printable
// ASCII, the quote and the backslash are escaped.
std::string quoted(std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (b >= 0x20 && b < 0x7f) {
      out += ch;
    } else {
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 15];
    }
  }
  out += '"';
  return out;
}

}  // namespace

namespace {

// The line feeds before `offset`, and where its line starts, counted again
// from the start of a file or a byte string, or for a pipe from what passed
// before the block and the block's own bytes.
line_tally lines_before(const reader_state& r, std::uint64_t offset) {
  line_tally t;
  if (r.fd < 0) {
    tally_lines(t, r.whole.data(), static_cast<std::size_t>(offset), 0);
  } else if (r.origin >= 0) {
    char piece[1 << 16];
    for (std::uint64_t at = 0; at < offset;) {
      const std::size_t want =
          static_cast<std::size_t>(std::min<std::uint64_t>(offset - at, sizeof piece));
      const ssize_t got =
          ::pread(r.fd, piece, want, static_cast<off_t>(r.origin + static_cast<std::int64_t>(at)));
      if (got <= 0) {
        if (got < 0 && errno == EINTR) continue;
        break;  // the file shrank or failed: what was counted stands
      }
      tally_lines(t, piece, static_cast<std::size_t>(got), at);
      at += static_cast<std::uint64_t>(got);
    }
  } else {
    // A token that began before the block ran on to its start: no line
    // feed lies between.
    const std::uint64_t block_at = offset_of(r, r.block);
    if (offset <= block_at) return r.passed;
    const std::uint64_t counted_at = offset_of(r, r.counted_to);
    if (offset < counted_at) {
      t = r.passed;
      tally_lines(t, r.block, static_cast<std::size_t>(offset - block_at), block_at);
      return t;
    }
    // On from where the count stands, which moves on with it, so that
    // places asked for in order cost one count of the block in all.
    const auto size = static_cast<std::size_t>(offset - counted_at);
    tally_lines(r.counted, r.counted_to, size, counted_at);
    r.counted_to += size;
    t = r.counted;
  }
  return t;
}

}  // namespace

std::string location(const int_reader& r, std::uint64_t offset) {
  if (r.name == nullptr) return {};
  return location_text(r.name, lines_before(r, offset), offset);
}

std::string location(const int_reader& r, const value_place& place) {
  if (r.name == nullptr) return {};
  if (!place.lines) return location(r, place.offset);
  return location_text(r.name, *place.lines, place.offset);
}

namespace detail {

value_place pin(const int_reader& r, std::uint64_t offset) {
  value_place place{offset, std::nullopt};
  if (counts_as_it_goes(r)) place.lines = lines_before(r, offset);
  return place;
}

}  // namespace detail

std::string read_failure_message(const int_reader& r, read_status status, std::string_view what) {
  if (status == read_status::ok) return {};
  const bool about_a_value =
      status != read_status::read_error && status != read_status::write_error;
  const std::string head =
      (about_a_value ? location(r, r.token_at) : std::string()) + std::string(what);
  switch (status) {
    case read_status::ok:
    case read_status::end_of_input:
      break;  // said after the switch, which must end in a return
    case read_status::not_integer:
      return head + ": expected an integer, found " + quoted(r.bad_token);
    case read_status::out_of_range:
      return head + ": " + quoted(r.bad_token) +
             " lies outside the 32-bit range -2147483648 to 2147483647";
    case read_status::read_error:
      return std::string("read error: ") + std::strerror(r.error_number);
    case read_status::write_error:
      return "write error: " + write_error_text(*r.pending);
  }
  return head + ": expected an integer, found the end of the input";
}

}  // namespace int_stream
