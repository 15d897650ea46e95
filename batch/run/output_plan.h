#pragma once

#include <vector>

#include <wx/string.h>

#include "batch/formats/save_as.h"
#include "batch/run/source_listing.h"

// Where the copy of one listed file goes, decided for the whole listing
// before anything is written.
struct PlannedOutput {
    wxString path;     // the output file: the same place within the destination
    wxString skipReason;  // if not empty, the file is skipped, for this reason
};

// One entry per listed file, in listing order. With another format the name
// takes its extension; when two files would get the same output, the first
// in listing order keeps it and each other is skipped, and no copy may
// replace a listed source file other than its own.
std::vector<PlannedOutput> PlanOutputs(const SourceListing& listing, const wxString& destination,
                                       SaveAs format);
