/*
 * Counts the set bits of the process's affinity mask, else falls back to the hardware's thread
 * count.
 */
#include "batch/base/usable_processors.h"

#include <windows.h>

#include <algorithm>
#include <bitset>
#include <thread>

unsigned UsableProcessors()
{
    DWORD_PTR process = 0, system = 0;
    // Windows reports a mask of 0 for a process with threads in several processor groups.
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(std::bitset<sizeof(DWORD_PTR) * 8>(process).count());
    return std::max(1u, std::thread::hardware_concurrency());
}
