/*
 * Takes the smaller of two limits: the processors in the affinity mask and the tightest cgroup
 * quota.
 */
#include "batch/base/usable_processors.h"

#include <sched.h>

#include <algorithm>
#include <thread>

#include "batch/base/cgroup_values.h"

namespace {

unsigned AffinityProcessors()
{
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    // Also reached on Linux when the mask cannot be read. hardware_concurrency may return 0, hence
    // the floor of 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

// The tightest quota of this process's cgroup and those above it; 0 for none.
unsigned QuotaProcessors()
{
    unsigned tightest = 0;
    for (const std::string& cpuMax : CgroupValues("cpu.max")) {
        const unsigned processors = ProcessorsOfQuota(cpuMax);
        // 0 means no quota on both sides, so it must not win: 0, 4, 2 gives 2.
        if (processors > 0 && (tightest == 0 || processors < tightest))
            tightest = processors;
    }
    return tightest;
}

}  // namespace

unsigned UsableProcessors()
{
    const unsigned affinity = AffinityProcessors();
    const unsigned quota = QuotaProcessors();
    return quota > 0 ? std::min(affinity, quota) : affinity;
}
