#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "batch/pipeline/rescale_bytes.h"

// How one file of a run ended, as data: turned into a sentence only where a
// person reads it (see DescribeFileResult).
struct FileResult {
    FileOutcome outcome = FileOutcome::Skipped;
    wxString fileName;  // the name alone, as the user knows the file
    wxString path;      // the source file's full path
    // Skipped: why, as a clause about the file ("it could not be read").
    wxString skipReason;
    // Written: what could not be kept in it, each a clause about the file.
    std::vector<wxString> warnings;
    int encodes = 0;  // how many times the picture was encoded (more to meet a size limit)
    // In a run of several sizes, the preset whose copy this is; empty for a
    // run of one size, and for a file none of whose copies could be made.
    wxString sizeName = {};
    // How many of the run's copies this result stands for: in a run of
    // several sizes, every size of a file that could not be read.
    size_t copies = 1;
    // Written: the source file's bytes and its copy's, for a run's summary.
    std::uint64_t sourceBytes = 0;
    std::uint64_t copyBytes = 0;
};
