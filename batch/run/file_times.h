#pragma once

#include <optional>

#include <wx/string.h>

// When a file was last changed and, where the system keeps it (Windows),
// when it was made.
struct FileTimes {
    long long modifiedNs = 0;            // nanoseconds since 1970, UTC
    std::optional<long long> createdNs;  // the same count
};

// On failure returns false and sets `reason` to the system's words. A copy
// is given its dates as it is saved (see SaveSafely).
bool ReadFileTimes(const wxString& path, FileTimes& times, wxString& reason);
