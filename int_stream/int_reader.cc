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

namespace {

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

// Where the token that ends just before `p` begins: its digits and the
// sign before them, all in the block, whose lead holds spaces.
const char* token_start(const char* p) {
  while (is_digit(p[-1])) --p;
  if (is_sign_byte(static_cast<unsigned char>(p[-1]))) --p;
  return p;
}

// Copies into `into` what a read of `source` gives once `taken` of its
// bytes have been read, and returns how many; or returns 0 with `error`
// set where the read fails.
std::size_t read_bytes(const byte_source& source, std::uint64_t taken, char* into, int& error) {
  const std::string_view left = source.bytes.substr(static_cast<std::size_t>(taken));
  std::size_t got = std::min(source.read_size, left.size());
  if (source.failure != 0) {
    if (taken >= source.good) {  // as a failed read(2)
      error = source.failure;
      return 0;
    }
    got = static_cast<std::size_t>(std::min<std::uint64_t>(got, source.good - taken));
  }
  if (got > 0) std::memcpy(into, left.data(), got);  // data() may be null
  return got;
}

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

// A bad token as its message shows it, taken a byte at a time in bounded
// space, however long the token.
class int_reader::shown_token {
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

void int_reader::open_fd(int fd, int_writer* pending, const char* name) {
  std::memset(room_, ' ', reader_lead);
  scan_ = scan_paths().best();
  fd_ = fd;
  bytes_ = {};
  name_ = name;
  origin_ = fd >= 0 ? static_cast<std::int64_t>(::lseek(fd, 0, SEEK_CUR)) : -1;
  passed_ = {};
  counted_ = {};
  token_at_ = 0;
  range_at_ = 0;
  range_end_ = 0;
  pending_ = pending;
  ++fills_;
  taken_ = 0;
  fill_block(0);
  at_end_ = false;
  error_number_ = 0;
  bad_token_.clear();
}

void int_reader::open_bytes(const byte_source& source, int_writer* pending, const char* name) {
  open_fd(-1, pending, name);
  bytes_ = source;
  bytes_.read_size = std::clamp<std::size_t>(source.read_size, 1, reader_capacity);
}

void int_reader::open_range(int fd, std::uint64_t begin, std::uint64_t end) {
  assert(begin < end);
  open_fd(fd, nullptr, nullptr);
  origin_ = static_cast<std::int64_t>(begin);
  range_at_ = begin;
  range_end_ = end;
}

void int_reader::use_scanner(token_scanner scan) {
  assert(scan != nullptr);
  scan_ = scan;
}

std::optional<file_rest> int_reader::rest_of_file() const {
  if (fd_ < 0 || origin_ < 0 || range_end_ != 0) return std::nullopt;
  struct stat about {};
  if (::fstat(fd_, &about) != 0 || !S_ISREG(about.st_mode)) return std::nullopt;
  const std::uint64_t at = static_cast<std::uint64_t>(origin_) + bytes_consumed();
  const auto size = static_cast<std::uint64_t>(about.st_size);
  return file_rest{fd_, at, std::max(size, at)};
}

void int_reader::resume_at(std::uint64_t offset) {
  assert(fd_ >= 0 && origin_ >= 0 && offset >= static_cast<std::uint64_t>(origin_));
  ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET);
  ++fills_;
  fill_block(0);
  taken_ = offset - static_cast<std::uint64_t>(origin_);
  at_end_ = false;
}

void int_reader::give_back_unread() {
  if (fd_ < 0 || pos_ == end_) return;
  // Fails harmlessly (ESPIPE) on a pipe or terminal.
  ::lseek(fd_, -static_cast<off_t>(end_ - pos_), SEEK_CUR);
  pos_ = end_;
}

bool int_reader::block_is_sound() const {
  return block_ <= pos_ && pos_ <= end_ && end_ <= block_ + reader_capacity && *end_ == '\0';
}

void int_reader::fill_block(std::size_t size) {
  pos_ = block_;
  end_ = block_ + size;
  counted_to_ = block_;
  std::memset(block_ + size, 0, reader_padding);
}

bool int_reader::ready() const {
  if (fd_ < 0) return true;
  pollfd p{fd_, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

int int_reader::peek() {
  if (pos_ == end_ && !refill()) return -1;
  return static_cast<unsigned char>(*pos_);
}

read_status int_reader::stop_status() const {
  if (error_number_ != 0) return read_status::read_error;
  if (pending_ != nullptr && pending_->write_failed()) return read_status::write_error;
  return read_status::end_of_input;
}

bool int_reader::keep_token(shown_token& shown, bool (*take)(char)) {
  for (std::size_t kept = 0;; ++kept) {
    // What has not come yet may go on with the token.
    if (pos_ == end_ && !ready()) return true;
    const int c = peek();
    if (c < 0 || !take(static_cast<char>(c))) return false;
    if (kept == token_read_past) return true;
    shown.add(static_cast<char>(c));
    ++pos_;
  }
}

read_status int_reader::reject_token(const std::string& prefix) {
  shown_token shown;
  for (const char c : prefix) shown.add(c);
  const bool goes_on = keep_token(shown, [](char c) { return !is_space(c); });
  bad_token_ = shown.text(goes_on);
  return read_status::not_integer;
}

read_status int_reader::reject_range(const std::string& sign, std::uint64_t digits,
                                     std::uint64_t so_far) {
  const std::string significant = std::to_string(so_far);
  shown_token shown;
  for (const char c : sign) shown.add(c);
  shown.add_zeros(digits - significant.size());
  for (const char c : significant) shown.add(c);
  const bool goes_on = keep_token(shown, is_digit);
  bad_token_ = shown.text(goes_on);
  return read_status::out_of_range;
}

bool int_reader::refill() {
  // A pipe's bytes cannot be read again: their line feeds are counted as
  // they leave, where a message may need them.
  if (tallies_at_refill()) {
    tally_lines(counted_, counted_to_, static_cast<std::size_t>(end_ - counted_to_),
                offset_of(counted_to_));
    passed_ = counted_;
  }
  ++fills_;
  fill_block(0);  // what a failed or empty read leaves
  if (at_end_ || error_number_ != 0) return false;
  // A read that may block (until a person types the next line, say) must
  // find everything answered so far already out. Where the input is there
  // to be read, the answers wait, to leave in fewer and larger writes.
  // A failed write stops the reading too: nothing more can be answered.
  if (pending_ != nullptr) {
    if (pending_->has_pending_output() && !ready()) pending_->flush();
    if (pending_->write_failed()) return false;
  }
  std::size_t got = 0;
  if (fd_ < 0) {
    got = read_bytes(bytes_, taken_, block_, error_number_);
    if (error_number_ != 0) return false;
  } else if (range_end_ != 0) {
    const auto want =
        static_cast<std::size_t>(std::min<std::uint64_t>(range_end_ - range_at_, reader_capacity));
    for (; want > 0;) {
      const ssize_t n = ::pread(fd_, block_, want, static_cast<off_t>(range_at_));
      if (n > 0) {
        got = static_cast<std::size_t>(n);
        range_at_ += got;
        break;
      }
      if (n < 0 && errno == EINTR) continue;
      // A file that ends before the stretch does has changed under the
      // reader: what it read of it cannot be trusted.
      error_number_ = n < 0 ? errno : EIO;
      return false;
    }
  } else {
    for (;;) {
      ssize_t n = ::read(fd_, block_, reader_capacity);
      if (n >= 0) {
        got = static_cast<std::size_t>(n);
        break;
      }
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {  // a non-blocking stdin
        pollfd ready{fd_, POLLIN, 0};
        if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
      }
      error_number_ = errno;
      return false;
    }
  }
  if (got == 0) {
    at_end_ = true;
    return false;
  }
  taken_ += got;
  fill_block(got);
  return true;
}

read_status int_reader::read_slow(std::int32_t& value) {
  int c = peek();
  while (c >= 0 && is_space(static_cast<char>(c))) {
    ++pos_;
    c = peek();
  }
  token_at_ = offset_of(pos_);
  if (c < 0) return stop_status();

  std::string sign;
  if (is_sign_byte(static_cast<unsigned char>(c))) {
    sign = static_cast<char>(c);
    ++pos_;
    c = peek();
    if (c < 0 && stop_status() != read_status::end_of_input) return stop_status();
  }
  if (c < 0 || !is_digit(static_cast<char>(c))) return reject_token(sign);

  const bool negative = sign == "-";
  const std::uint64_t limit = negative ? 2147483648U : 2147483647U;
  std::uint64_t v = 0;
  std::uint64_t digits = 0;  // leading zeros included
  while (c >= 0 && is_digit(static_cast<char>(c))) {
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
    ++digits;
    ++pos_;
    if (v > limit) return reject_range(sign, digits, v);
    c = peek();
  }
  // A token cut short by a failed read is not trusted.
  if (c < 0 && stop_status() != read_status::end_of_input) return stop_status();
  const auto magnitude = static_cast<std::uint32_t>(v);
  value = static_cast<std::int32_t>(negative ? 0U - magnitude : magnitude);
  count_byte_by_byte_token();
  return read_status::ok;
}

read_status int_reader::read_int(std::int32_t& value) {
  assert(block_is_sound());
  if (!scan_simple_int(pos_, end_, value)) return read_slow(value);
  token_at_ = offset_of(token_start(pos_));
  return read_status::ok;
}

read_status int_reader::read_one_run(value_run& run) {
  const read_status s = read_int(run.values_[0]);
  if (s != read_status::ok) return s;
  run.size_ = 1;
  run.start_ = nullptr;  // read_int may have refilled the block on the way
  run.after_ = pos_;
  run.fill_ = fills_;
  return s;
}

void int_reader::stop_after(const value_run& run, std::size_t i) {
  // The block must still hold the run: a refill since would have moved it.
  assert(run.fill_ == fills_ && i < run.size_);
  if (run.start_ == nullptr) {  // one value through read_int, which stopped just after it
    pos_ = run.after_;
    return;
  }
  // read_buffered took them all from the block, and reads the same ones
  // again from the same place, up to value i and not a byte further: a run
  // that stopped short of its most may have consumed whitespace after its
  // last value.
  pos_ = run.start_;
  std::int32_t again[run_length];
  [[maybe_unused]] const std::size_t got = read_buffered(again, i + 1);
  assert(got == i + 1);
}

std::uint64_t int_reader::value_offset(const value_run& run, std::size_t i) {
  assert(run.fill_ == fills_ && i < run.size_);
  if (run.start_ == nullptr) return token_at_;  // one value, through read_int
  if (i + 1 == run.size_ && pos_ == run.after_) {
    // The run consumed only whitespace after its last value.
    const char* p = pos_;
    while (is_space(p[-1])) --p;
    return offset_of(token_start(p));
  }
  // The values before it, read again from where the run began, and the
  // whitespace after them.
  const char* const pos = pos_;
  pos_ = run.start_;
  std::int32_t again[run_length];
  [[maybe_unused]] const std::size_t got = read_buffered(again, i);
  assert(got == i);
  const char* p = pos_;
  while (is_space(*p)) ++p;
  pos_ = pos;
  return offset_of(p);
}

line_tally int_reader::lines_before(std::uint64_t offset) const {
  line_tally t;
  if (fd_ < 0) {
    tally_lines(t, bytes_.bytes.data(), static_cast<std::size_t>(offset), 0);
  } else if (origin_ >= 0) {
    char piece[1 << 16];
    for (std::uint64_t at = 0; at < offset;) {
      const std::size_t want =
          static_cast<std::size_t>(std::min<std::uint64_t>(offset - at, sizeof piece));
      const ssize_t got =
          ::pread(fd_, piece, want, static_cast<off_t>(origin_ + static_cast<std::int64_t>(at)));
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
    const std::uint64_t block_at = offset_of(block_);
    if (offset <= block_at) return passed_;
    const std::uint64_t counted_at = offset_of(counted_to_);
    if (offset < counted_at) {
      t = passed_;
      tally_lines(t, block_, static_cast<std::size_t>(offset - block_at), block_at);
      return t;
    }
    // On from where the count stands, which moves on with it, so that
    // places asked for in order cost one count of the block in all.
    const auto size = static_cast<std::size_t>(offset - counted_at);
    tally_lines(counted_, counted_to_, size, counted_at);
    counted_to_ += size;
    t = counted_;
  }
  return t;
}

std::string int_reader::location(std::uint64_t offset) const {
  if (name_ == nullptr) return {};
  return location_text(name_, lines_before(offset), offset);
}

std::string int_reader::location(const value_place& place) const {
  if (name_ == nullptr) return {};
  if (!place.lines) return location(place.offset);
  return location_text(name_, *place.lines, place.offset);
}

value_place int_reader::pin(std::uint64_t offset) const {
  value_place place{offset, std::nullopt};
  if (tallies_at_refill()) place.lines = lines_before(offset);
  return place;
}

std::string int_reader::read_failure_message(read_status status, std::string_view what) const {
  if (status == read_status::ok) return {};
  const bool about_a_value =
      status != read_status::read_error && status != read_status::write_error;
  const std::string head =
      (about_a_value ? location(token_at_) : std::string()) + std::string(what);
  switch (status) {
    case read_status::ok:
    case read_status::end_of_input:
      break;  // said after the switch, which must end in a return
    case read_status::not_integer:
      return head + ": expected an integer, found " + quoted(bad_token_);
    case read_status::out_of_range:
      return head + ": " + quoted(bad_token_) +
             " lies outside the 32-bit range -2147483648 to 2147483647";
    case read_status::read_error:
      return std::string("read error: ") + std::strerror(error_number_);
    case read_status::write_error:
      return "write error: " + pending_->write_error_text();
  }
  return head + ": expected an integer, found the end of the input";
}

}  // namespace int_stream
