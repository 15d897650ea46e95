#pragma once

#include "batch/batch_request.h"
#include "batch/stop_signal.h"

enum class FileOutcome {
    Written,
    Skipped,    // `problem` names the file and says why
    Abandoned,  // a stop was requested; nothing was written
};

// Loads one source file, rescales it as the request says and saves it under
// the same name into the destination folder.
FileOutcome RescaleFile(const wxString& sourcePath, const BatchRequest& request,
                        wxString& problem, const StopSignal* stop = nullptr);
