#pragma once

#include <cstddef>

#include "batch/batch_request.h"

// Told how a run goes. The run calls it on the thread that runs it.
class BatchObserver {
public:
    virtual ~BatchObserver() = default;
    // The file at `index` (from 0, in listing order) of `count` is being handled.
    virtual void OnFileStarted(const wxString& fileName, size_t index, size_t count) = 0;
    // A file (or the source folder) was skipped; the message names it and says why.
    virtual void OnProblem(const wxString& message) = 0;
};

struct BatchResult {
    size_t listed = 0;
    size_t written = 0;
    size_t failed = 0;
};

// Rescales every file of an accepted request (see FindRequestProblem). The
// listing is taken in full before the first file is written, so output that
// lands in the source folder is never picked up again.
BatchResult RunBatch(const BatchRequest& request, BatchObserver& observer);
