/*
 * Takes the process's group path from the "0::" line, then reads the named file there and in each
 * parent, skipping levels where it cannot be read.
 */
#include "batch/base/cgroup_values.h"

#include <fstream>

std::vector<std::string> CgroupValues(const char* name)
{
    std::ifstream membership("/proc/self/cgroup");
    std::string line, group;
    while (std::getline(membership, line))
        if (line.rfind("0::", 0) == 0)
            group = line.substr(3);
    std::vector<std::string> values;
    if (group.empty())
        return values;
    for (;;) {
        std::ifstream file("/sys/fs/cgroup" + (group == "/" ? std::string() : group) + "/" + name);
        std::string value;
        if (file && std::getline(file, value))
            values.push_back(value);
        const size_t slash = group.find_last_of('/');
        if (group == "/" || slash == std::string::npos)
            return values;
        // "/a/b" is followed by "/a", then "/", which ends the loop.
        group = slash == 0 ? "/" : group.substr(0, slash);
    }
}
