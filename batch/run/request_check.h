#pragma once

#include "batch/run/batch_request.h"

// Checks what can be checked before a single file is read: both numbers, the
// pixel size, the options, the name pattern, the source folder and the
// destination folder.
// Returns a message for the user, or an empty string when the request can run.
wxString FindRequestProblem(const BatchRequest& request);
