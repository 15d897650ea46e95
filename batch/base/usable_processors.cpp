/*
 * Turns a cgroup quota line into a whole number of processors.
 */
#include "batch/base/usable_processors.h"

#include <sstream>

unsigned ProcessorsOfQuota(const std::string& cpuMax)
{
    std::istringstream fields(cpuMax);
    std::string quota;
    long long period = 0;
    if (!(fields >> quota >> period) || quota == "max" || period <= 0)
        return 0;
    long long microseconds = 0;
    try {
        microseconds = std::stoll(quota);
    } catch (const std::exception&) {
        return 0;
    }
    if (microseconds <= 0)
        return 0;
    // Adding period - 1 rounds up: "150000 100000" gives 249999 / 100000 = 2.
    return static_cast<unsigned>((microseconds + period - 1) / period);
}
