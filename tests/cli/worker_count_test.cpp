#include <sched.h>

#include <gtest/gtest.h>

#include <wx/string.h>

#include "batch/base/usable_processors.h"
#include "tests/support/batch_program.h"

namespace {

// The first `count` processors this process may run on, as taskset takes
// them ("0,3"); empty when it may run on fewer.
wxString FirstProcessors(int count)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return wxString();
    wxString list;
    for (int cpu = 0; cpu < CPU_SETSIZE && count > 0; ++cpu)
        if (CPU_ISSET(cpu, &set)) {
            list << (list.empty() ? "" : ",") << cpu;
            --count;
        }
    return count == 0 ? list : wxString();
}

}  // namespace

// Started on two processors of a larger machine (as a container limited to
// two would be), the program starts two workers, not one per core.
TEST(WorkerCount, IsTheProcessorsTheProgramMayRunOn)
{
    for (const int processors : {1, 2}) {
        SCOPED_TRACE(processors);
        const wxString cpus = FirstProcessors(processors);
        if (cpus.empty())
            GTEST_SKIP() << "this machine gives the tests fewer processors";
        const ProgramOutcome outcome = RunBatchProgram({"--help"}, "taskset -c " + cpus + " ");
        EXPECT_TRUE(outcome.out.Contains(wxString::Format(", %d here)", processors)) ||
                    outcome.err.Contains(wxString::Format(", %d here)", processors)))
            << outcome.out << outcome.err;
    }
}

TEST(WorkerCount, ACgroupQuotaCountsTheProcessorsItPaysFor)
{
    struct Case {
        const char* cpuMax;
        unsigned processors;
    };
    const Case cases[] = {
        {"max 100000", 0},  // no quota
        {"200000 100000", 2},
        {"150000 100000", 2},  // a part of one is one more
        {"50000 100000", 1},
        {"", 0},
        {"garbage 100000", 0},
        {"100000 0", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProcessorsOfQuota(c.cpuMax), c.processors) << c.cpuMax;
}
