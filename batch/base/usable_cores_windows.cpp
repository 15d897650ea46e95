/*
 * Counts the bits set in the process's affinity mask, so 0x0F gives 4, falling back on the
 * library's hardware count.
 */
#include "batch/base/usable_cores.h"

#include <bitset>
#include <algorithm>
#include <thread>

#include <windows.h>

unsigned UsableCores()
{
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(std::bitset<sizeof(DWORD_PTR) * 8>(process).count());
    return std::max(1u, std::thread::hardware_concurrency());
}
