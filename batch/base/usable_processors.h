#pragma once

#include <string>

// How many processors this process may run on: those of its affinity mask
// (taskset, a container's cpuset), fewer where a cgroup's CPU quota allows
// less time than that (cpu.max of cgroup v2); at least 1.
unsigned UsableProcessors();

// The processors a cgroup v2 cpu.max line ("quota period", or "max period"
// for none) gives in full, rounded up: 0 when there is no quota or the line
// cannot be read.
unsigned ProcessorsOfQuota(const std::string& cpuMax);
