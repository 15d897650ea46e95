/*
 * Asks Windows for total physical memory in bytes, 0 on failure.
 */
#include "batch/base/usable_memory.h"

#include <windows.h>

std::uint64_t UsableMemory()
{
    MEMORYSTATUSEX status;
    // The call fails unless the structure's size is set first.
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}
