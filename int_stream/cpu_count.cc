// SPDX-License-Identifier: MIT
#include "int_stream/cpu_count.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>

namespace int_stream {

namespace {

// The text of a small file, or "" where it cannot be read. Plain reads:
// the file streams would bring the standard streams' start-up into every
// program.
std::string file_text(const std::string& path) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char piece[4096];
  for (;;) {
    const ssize_t got = ::read(fd, piece, sizeof piece);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || text.size() > (1 << 20)) break;
    text.append(piece, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return text;
}

// The first two words of a small file, or "" for each that is not there.
std::pair<std::string, std::string> first_words(const std::string& path) {
  const std::string text = file_text(path);
  std::size_t at = 0;
  std::string words[2];
  for (std::string& w : words) {
    at = text.find_first_not_of(" \t\n", at);
    if (at == std::string::npos) break;
    const std::size_t end = std::min(text.find_first_of(" \t\n", at), text.size());
    w = text.substr(at, end - at);
    at = end;
  }
  return {words[0], words[1]};
}

// A quota of `quota` microseconds each `period` in CPUs, rounded up; 0
// for none: "max" or a negative quota, or text that is not a number.
unsigned cpus_of(const std::string& quota, const std::string& period) {
  std::uint64_t q = 0;
  std::uint64_t p = 0;
  for (const char c : quota) {
    if (c < '0' || c > '9' || q > (std::uint64_t{1} << 40)) return 0;
    q = q * 10 + static_cast<std::uint64_t>(c - '0');
  }
  for (const char c : period) {
    if (c < '0' || c > '9' || p > (std::uint64_t{1} << 40)) return 0;
    p = p * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (q == 0 || p == 0) return 0;
  return static_cast<unsigned>(std::min<std::uint64_t>((q + p - 1) / p, 1U << 20));
}

// The quota that the cgroup `folder` (below the cgroup file system's root
// `root`) sets, in cgroup v2's cpu.max ("QUOTA PERIOD") or v1's
// cpu.cfs_quota_us and cpu.cfs_period_us; 0 where none is set.
unsigned quota_of(const std::string& root, const std::string& folder, bool v2) {
  if (v2) {
    const auto [quota, period] = first_words(root + folder + "/cpu.max");
    return cpus_of(quota, period);
  }
  return cpus_of(first_words(root + folder + "/cpu.cfs_quota_us").first,
                 first_words(root + folder + "/cpu.cfs_period_us").first);
}

// The least quota of this process's cgroup and of every cgroup above it,
// each of which bounds it; 0 where none sets one.
unsigned cgroup_quota() {
  const std::string self = file_text("/proc/self/cgroup");
  unsigned least = 0;
  for (std::size_t at = 0, end = 0; at < self.size(); at = end + 1) {
    end = std::min(self.find('\n', at), self.size());
    const std::string line = self.substr(at, end - at);
    // "0::PATH" for v2; "N:CONTROLLERS:PATH" for v1, of which the cpu
    // controller's.
    const std::size_t first = line.find(':');
    const std::size_t second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    // Appended piece by piece: "," + ... + "," sets off a false -Wrestrict
    // in GCC 12.
    std::string controllers(1, ',');
    controllers.append(line, first + 1, second - first - 1).append(1, ',');
    const bool v2 = controllers == ",,";
    if (!v2 && controllers.find(",cpu,") == std::string::npos) continue;
    const std::string root =
        v2 ? "/sys/fs/cgroup" : "/sys/fs/cgroup/" + controllers.substr(1, controllers.size() - 2);
    std::string folder = line.substr(second + 1);
    for (;;) {
      if (folder == "/") folder.clear();
      const unsigned q = quota_of(root, folder, v2);
      if (q > 0 && (least == 0 || q < least)) least = q;
      if (folder.empty()) break;
      folder.erase(folder.rfind('/'));
    }
  }
  return least;
}

}  // namespace

unsigned usable_cpus() {
  unsigned cpus = 1;
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (::sched_getaffinity(0, sizeof mask, &mask) == 0) cpus = std::max(1, CPU_COUNT(&mask));
  if (const unsigned quota = cgroup_quota(); quota > 0) cpus = std::min(cpus, quota);
  return cpus;
}

}  // namespace int_stream
