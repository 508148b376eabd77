// SPDX-License-Identifier: MIT
// Times many short runs of programs side by side, for the small inputs:
//   run-many RUNS INPUT PROGRAM...
// runs each PROGRAM RUNS times, one after the other in turn, with standard
// input opened anew on INPUT and standard output on /dev/null, and prints
// for each its mean CPU time (user + system) in microseconds and its mean
// page faults per run, from wait4(2): no shell or timer between the runs
// and what is counted.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/cpu_time.h"

namespace {

// One run of `program`; adds its CPU seconds and page faults.
bool run_once(const char* program, const char* input, double& cpu, double& faults) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    const int in = ::open(input, O_RDONLY);
    const int out = ::open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0) ::_exit(127);
    ::execl(program, program, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) == 127)
    return false;
  cpu += bench::cpu_seconds(usage);
  faults += static_cast<double>(usage.ru_minflt + usage.ru_majflt);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: run-many RUNS INPUT PROGRAM...\n");
    return 2;
  }
  const long runs = std::strtol(argv[1], nullptr, 10);
  const auto programs = static_cast<std::size_t>(argc - 3);
  std::vector<double> cpu(programs, 0.0);
  std::vector<double> faults(programs, 0.0);
  for (long r = 0; r < runs; ++r) {
    for (std::size_t p = 0; p < programs; ++p) {
      if (!run_once(argv[3 + p], argv[2], cpu[p], faults[p])) {
        std::fprintf(stderr, "run-many: %s failed\n", argv[3 + p]);
        return 1;
      }
    }
  }
  for (std::size_t p = 0; p < programs; ++p)
    std::printf("%.1f %.1f\n", cpu[p] / static_cast<double>(runs) * 1e6,
                faults[p] / static_cast<double>(runs));
  return 0;
}
