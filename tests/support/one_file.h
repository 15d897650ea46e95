#pragma once

#include <wx/string.h>

#include "batch/run/file_rescale.h"
#include "batch/run/result_text.h"

// Rescales one file as a run does. `message` is what the user would read
// about it: empty for a file written whole.
inline FileOutcome RescaleOne(const wxString& path, const BatchRequest& request, wxString& message)
{
    const FileResult result = RescaleFile(path, request);
    message = DescribeFileResult(result);
    return result.outcome;
}
