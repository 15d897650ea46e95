#pragma once

#include <vector>

#include <wx/string.h>

// The paths a command line gives (a file manager's selection), sorted out.
struct GivenPaths {
    std::vector<wxString> folders;   // made absolute
    std::vector<wxString> files;     // made absolute
    std::vector<wxString> missing;   // as given: nothing is there
    std::vector<wxString> neither;   // as given: there, but neither file nor folder

    std::vector<wxString> Usable() const;  // the folders, then the files
};

// Relative paths are taken from the working folder.
GivenPaths SortOutPaths(const std::vector<wxString>& paths);

// One message per path left out, naming it and saying why, for the first
// kMostNamedUnusablePaths of them, then one counting the others; none if
// none is left out.
constexpr size_t kMostNamedUnusablePaths = 30;
std::vector<wxString> DescribeUnusablePaths(const GivenPaths& paths);
