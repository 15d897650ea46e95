/*
 * Starts from physical memory and lowers it to the smallest limit found: 8 GiB with limits of 6
 * and 4 GiB gives 4.
 */
#include "batch/base/usable_memory.h"

#include <unistd.h>

#include <string>

#include "batch/base/cgroup_values.h"

std::uint64_t UsableMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    std::uint64_t usable =
        pages > 0 && pageSize > 0 ? static_cast<std::uint64_t>(pages) * pageSize : 0;
    for (const std::string& limit : CgroupValues("memory.max")) {
        if (limit == "max")
            continue;
        try {
            const std::uint64_t bytes = std::stoull(limit);
            // When physical memory is unknown (0), the first nonzero limit is taken as it is.
            if (bytes > 0 && (usable == 0 || bytes < usable))
                usable = bytes;
        } catch (const std::exception&) {
        }
    }
    return usable;
}
