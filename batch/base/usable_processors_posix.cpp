#include "batch/base/usable_processors.h"

#include <sched.h>

#include <algorithm>
#include <fstream>
#include <thread>

namespace {

unsigned AffinityProcessors()
{
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// The tightest quota of this process's cgroup and those above it; 0 for none.
unsigned QuotaProcessors()
{
    std::ifstream membership("/proc/self/cgroup");
    std::string line, group;
    while (std::getline(membership, line))
        if (line.rfind("0::", 0) == 0)
            group = line.substr(3);
    if (group.empty())
        return 0;
    unsigned tightest = 0;
    for (;;) {
        std::ifstream limit("/sys/fs/cgroup" + (group == "/" ? std::string() : group) +
                            "/cpu.max");
        std::string cpuMax;
        if (limit && std::getline(limit, cpuMax)) {
            const unsigned processors = ProcessorsOfQuota(cpuMax);
            if (processors > 0 && (tightest == 0 || processors < tightest))
                tightest = processors;
        }
        const size_t slash = group.find_last_of('/');
        if (group == "/" || slash == std::string::npos)
            return tightest;
        group = slash == 0 ? "/" : group.substr(0, slash);
    }
}

}  // namespace

unsigned UsableProcessors()
{
    const unsigned affinity = AffinityProcessors();
    const unsigned quota = QuotaProcessors();
    return quota > 0 ? std::min(affinity, quota) : affinity;
}
