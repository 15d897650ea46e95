#pragma once

#include <cstdio>

#include <wx/string.h>

#include "batch/run/file_times.h"

// A folder copies are written into, opened once, each of its files made,
// dated, renamed and removed through it rather than by a path looked up
// again: someone who may write in the folder cannot swap a symbolic link in
// for a file between two steps. The folder itself is never a symbolic link's
// target. One thread at a time.
class OutputFolder {
public:
    OutputFolder() = default;
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    // False, with the reason (one that names the folder), when `folder` is
    // no folder or cannot be opened, or is a symbolic link and
    // `linkAllowed` is not set.
    bool Open(const wxString& folder, bool linkAllowed, wxString& reason);

    // A new file of `name`, never an existing one nor through a link: its
    // descriptor, or -1 with `taken` saying whether the name was in use.
    int CreateNew(const wxString& name, bool& taken);
    // Gives the open file its dates.
    static bool SetTimes(int descriptor, const FileTimes& times, wxString& reason);
    // A second stream on an open file, for writers that read back and seek
    // (libtiff does); null when it cannot be had.
    static std::FILE* StreamOf(int descriptor);
    // Whether `name` is still the open file, not another swapped in for it
    // since it was made.
    bool StillHolds(const wxString& name, int descriptor) const;
    // Puts the file `from` in the place of `to` in one step (see
    // ReplaceFileWith); false with the system's reason.
    bool Rename(const wxString& from, const wxString& to, wxString& reason);
    void Remove(const wxString& name);

private:
    int m_descriptor = -1;  // POSIX: the folder's own
    wxString m_path;
};
