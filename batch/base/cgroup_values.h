#pragma once

#include <string>
#include <vector>

// The first line of the file `name` (such as "cpu.max") of this process's
// cgroup (v2) and of every cgroup above it, from the process's own up; empty
// where there are none or on systems without them. A limit of any of them
// holds for the process.
std::vector<std::string> CgroupValues(const char* name);
