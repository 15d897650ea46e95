#pragma once

#include <cstdint>

// How much memory this process may use, in bytes: the machine's physical
// memory, or less where its cgroup (v2) sets a limit (memory.max); 0 when it
// cannot be told.
std::uint64_t UsableMemory();
