#pragma once

#include <optional>

#include <wx/string.h>

// When a file was last changed and, where the system keeps it (Windows),
// when it was made.
struct FileTimes {
    long long modifiedNs = 0;            // nanoseconds since 1970, UTC
    std::optional<long long> createdNs;  // the same count
};

// On failure each returns false and sets `reason` to the system's words.
bool ReadFileTimes(const wxString& path, FileTimes& times, wxString& reason);
bool WriteFileTimes(const wxString& path, const FileTimes& times, wxString& reason);
