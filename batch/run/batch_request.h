#pragma once

#include <wx/string.h>

#include "batch/pipeline/rescale_settings.h"

// One rescale job: every image of the source goes, rescaled, into the
// destination folder under its own name and in its own format.
struct BatchRequest {
    wxString source;       // a folder, or a folder followed by a name pattern
    wxString destination;  // an existing folder
    long width = 0;
    long height = 0;
    SizeMode mode = SizeMode::Pixel;
    // Off only to measure what the fast paths gain (see RescaleSettings).
    bool speedups = true;

    // What is done to each image.
    RescaleSettings Settings() const { return {{width, height, mode}, speedups}; }

    // A copy that shares no string data with this one, for another thread:
    // wx strings are not safe to share between threads.
    BatchRequest CopyForThread() const
    {
        BatchRequest copy = *this;
        copy.source = source.Clone();
        copy.destination = destination.Clone();
        return copy;
    }
};
