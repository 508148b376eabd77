// SPDX-License-Identifier: MIT
// How many CPUs this process may keep busy at once.
#pragma once

namespace int_stream {

// The CPUs in this process's affinity mask, and no more than its cgroup's
// CPU quota allows (rounded up) where one is set; at least 1.
unsigned usable_cpus();

}  // namespace int_stream
