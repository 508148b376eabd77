// SPDX-License-Identifier: MIT
// The CPU time that wait4(2) reports of a finished child, for the bench
// helpers that time whole programs.
#pragma once

#include <sys/resource.h>

namespace bench {

// User and system time together, in seconds.
inline double cpu_seconds(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

}  // namespace bench
