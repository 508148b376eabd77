// The integer reader against a plain model of the input rules: the same
// values, the same stopping byte, the same verdict and offending text on bad
// tokens and early ends, whatever the read size and however the values are
// taken (one at a time or in runs).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "int_stream/int_reader.h"

namespace {

using int_stream::read_status;

// The rules, one token at a time, over the whole input.
struct model {
  std::string_view text;
  std::size_t pos = 0;

  bool space(std::size_t k) const {
    return k < text.size() &&
           std::string_view(" \t\n\v\f\r").find(text[k]) != std::string_view::npos;
  }
  bool digit(std::size_t k) const { return k < text.size() && text[k] >= '0' && text[k] <= '9'; }

  // Reads the next token; on ok sets `value`, on a bad token sets `shown`
  // to what the reader must report.
  read_status next(std::int32_t& value, std::string& shown) {
    while (space(pos)) ++pos;
    if (pos == text.size()) return read_status::end_of_input;
    std::string sign;
    if (text[pos] == '+' || text[pos] == '-') sign = text[pos++];
    if (!digit(pos)) {
      std::size_t end = pos;
      while (end < text.size() && !space(end)) ++end;
      shown = cut(sign + std::string(text.substr(pos, end - pos)));
      return read_status::not_integer;
    }
    while (digit(pos) && text[pos] == '0') ++pos;
    std::size_t end = pos;
    while (digit(end)) ++end;
    const std::string digits(text.substr(pos, end - pos));
    const std::int64_t limit = sign == "-" ? 2147483648LL : 2147483647LL;
    std::int64_t v = 0;
    for (char c : digits) v = std::min<std::int64_t>(v * 10 + (c - '0'), limit + 1);
    if (v > limit) {
      shown = cut(sign + digits);
      return read_status::out_of_range;
    }
    pos = end;
    value = static_cast<std::int32_t>(sign == "-" ? -v : v);
    return read_status::ok;
  }

  static std::string cut(const std::string& s) {
    return s.size() > 32 ? s.substr(0, 32) + "..." : s;
  }
};

// Where the reader stands in the input.
std::size_t consumed(const int_stream::int_reader& r, std::size_t size) {
  return size - r.bytes.size() - static_cast<std::size_t>(r.end - r.pos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t chunk = data[0] == 0 ? int_stream::reader_capacity : data[0];
  const std::size_t run = data[1] % 70;  // 0: one value at a time
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  auto r = std::make_unique<int_stream::int_reader>();
  int_stream::open_bytes_reader(*r, text, chunk);
  model m{text};
  for (;;) {
    std::int32_t values[70];
    const std::size_t got = run > 0 ? int_stream::read_buffered(*r, values, run) : 0;
    for (std::size_t i = 0; i < got; ++i) {
      std::int32_t expected = 0;
      std::string shown;
      if (m.next(expected, shown) != read_status::ok || values[i] != expected) std::abort();
    }
    if (got > 0) {
      // Past the last value read, only whitespace may be consumed.
      const std::size_t at = consumed(*r, text.size());
      if (at < m.pos) std::abort();
      for (std::size_t k = m.pos; k < at; ++k)
        if (!m.space(k)) std::abort();
      continue;
    }
    std::int32_t value = 0;
    std::int32_t expected = 0;
    std::string shown;
    const read_status want = m.next(expected, shown);
    const read_status s = int_stream::read_int(*r, value);
    if (s != want) std::abort();
    if (s != read_status::ok) {
      if (s != read_status::end_of_input && r->bad_token != shown) std::abort();
      return 0;
    }
    if (value != expected || consumed(*r, text.size()) != m.pos) std::abort();
  }
}
