#pragma once

#include "batch/run/batch_run.h"

// The exit statuses scripts can rely on.
enum ExitStatus {
    kSuccess = 0,      // every file written, or the help or version shown
    kSomeSkipped = 1,  // the other files were written
    kUnusable = 2,     // bad arguments, source or destination: nothing read or written
};

// What a finished run tells a calling script. A source that could not be
// listed, or whose name pattern matched nothing (most likely a mistyped
// folder), is unusable.
ExitStatus ExitStatusOf(const BatchResult& result);
