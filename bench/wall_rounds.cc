// SPDX-License-Identifier: MIT
// Times whole commands side by side, in alternating rounds, for the
// threads' report:
//   wall-rounds ROUNDS OUTPUT 'COMMAND ARG...' 'COMMAND ARG...' ...
// runs each command once a round, in turn, for ROUNDS rounds, with
// standard input on /dev/null, or on FILE where a word of the command is
// "<FILE", and standard output on OUTPUT: a file name (/dev/null, or a
// regular file written anew each run), or "pipe", a pipe read to its end
// here. Each command is split at spaces, with no shell. For
// each it prints, on a line, the least and the median wall time in
// milliseconds, the least CPU time (user + system) and the largest peak
// resident memory in KiB, from wait4(2).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "bench/cpu_time.h"

namespace {

struct sample {
  double wall_ms;
  double cpu_ms;
  long peak_kib;
};

// One run of `words`; false where it could not be run or did not exit 0.
bool run_once(const std::vector<std::string>& words, const std::string& output, sample& s) {
  std::vector<char*> argv;
  std::string input = "/dev/null";
  for (const std::string& w : words) {
    if (w.size() > 1 && w[0] == '<') {
      input = w.substr(1);
    } else {
      argv.push_back(const_cast<char*>(w.c_str()));
    }
  }
  argv.push_back(nullptr);
  int fds[2] = {-1, -1};
  const bool piped = output == "pipe";
  if (piped && ::pipe(fds) != 0) return false;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    const int in = ::open(input.c_str(), O_RDONLY);
    const int out = piped ? fds[1] : ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0) ::_exit(127);
    if (piped) ::close(fds[0]);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  if (piped) {
    ::close(fds[1]);
    static char sink[1 << 20];
    while (::read(fds[0], sink, sizeof sink) > 0) {
    }
    ::close(fds[0]);
  }
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child) return false;
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  s.wall_ms = std::chrono::duration<double, std::milli>(end - start).count();
  s.cpu_ms = bench::cpu_seconds(usage) * 1e3;
  s.peak_kib = usage.ru_maxrss;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: wall-rounds ROUNDS OUTPUT 'COMMAND ARG...'...\n");
    return 2;
  }
  const int rounds = std::atoi(argv[1]);
  const std::string output = argv[2];
  std::vector<std::vector<std::string>> commands;
  for (int i = 3; i < argc; ++i) {
    std::istringstream words(argv[i]);
    commands.emplace_back();
    for (std::string w; words >> w;) commands.back().push_back(w);
  }
  std::vector<std::vector<sample>> samples(commands.size());
  for (int r = 0; r < rounds; ++r) {
    for (std::size_t c = 0; c < commands.size(); ++c) {
      sample s{};
      if (!run_once(commands[c], output, s)) {
        std::fprintf(stderr, "wall-rounds: '%s' failed\n", argv[3 + c]);
        return 1;
      }
      samples[c].push_back(s);
    }
  }
  for (std::size_t c = 0; c < commands.size(); ++c) {
    std::vector<double> walls;
    double cpu = 1e300;
    long peak = 0;
    for (const sample& s : samples[c]) {
      walls.push_back(s.wall_ms);
      cpu = std::min(cpu, s.cpu_ms);
      peak = std::max(peak, s.peak_kib);
    }
    std::sort(walls.begin(), walls.end());
    std::printf("%.2f %.2f %.2f %ld\n", walls.front(), walls[walls.size() / 2], cpu, peak);
  }
  return 0;
}
