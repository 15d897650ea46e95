#pragma once

#include <cstddef>

#include "batch/base/stop_signal.h"
#include "batch/run/batch_request.h"
#include "batch/run/file_result.h"

// Told how a run goes. With more than one worker its methods are called from
// the worker threads, possibly at the same time, so they must be thread-safe;
// with one worker they are called on the thread that called RunBatch.
class BatchObserver {
public:
    virtual ~BatchObserver() = default;
    // The file at `index` (from 0, in listing order) is being handled;
    // `count` files are listed so far. A single folder is listed in full
    // before its first file; through subfolders the count grows as they are
    // read, and is the total once the last is.
    virtual void OnFileStarted(const wxString& fileName, size_t index, size_t count) = 0;
    // The file at `index` is done with: written (perhaps with warnings) or
    // skipped. Not called for a file abandoned because of a stop.
    virtual void OnFileFinished(const FileResult& result, size_t index) = 0;
};

struct BatchResult {
    // Files listed: through subfolders, only those found before a stop.
    size_t listed = 0;
    size_t written = 0;
    size_t failed = 0;
    bool stopped = false;  // a stop was requested before the run was over
    // The source folder, when it exists but could not be listed.
    wxString unreadableFolder;
    bool nothingMatched = false;  // the source's name pattern matched no file
};

// Rescales every file of an accepted request (see FindRequestProblem) with
// `workers` threads (at least one, the calling thread among them; fewer if
// the system allows no more), each file by exactly one of them. Each folder
// is listed in full before its first file is written, and a copy never lands
// in a folder listed later, so output is never picked up again.
BatchResult RunBatch(const BatchRequest& request, BatchObserver& observer, unsigned workers = 1,
                     const StopSignal* stop = nullptr);

// One worker per processor the process may run on (see UsableProcessors).
unsigned DefaultWorkerCount();
