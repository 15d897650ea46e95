#include <gtest/gtest.h>

#include <sched.h>

#include "batch/base/usable_cores.h"
#include "batch/run/batch_run.h"

// A run pinned to some cores (by taskset, or a container's CPU set) starts
// a worker for each of them, not one for every core of the machine.
TEST(UsableCores, AreThoseThisProcessMayRunOn)
{
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    EXPECT_EQ(UsableCores(), unsigned(CPU_COUNT(&allowed)));
    int first = 0;
    while (!CPU_ISSET(first, &allowed))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const unsigned pinned = UsableCores();
    const unsigned workers = DefaultWorkerCount();
    sched_setaffinity(0, sizeof allowed, &allowed);
    EXPECT_EQ(pinned, 1u);
    EXPECT_EQ(workers, 1u);
}
