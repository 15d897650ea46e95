#pragma once

#include <functional>
#include <optional>

#include <wx/string.h>

#include "batch/base/byte_file.h"

#include "batch/base/bytes.h"
#include "batch/base/stop_signal.h"
#include "batch/run/file_times.h"

// How a copy is saved beyond its bytes, and what came of it.
struct SaveDetails {
    // The target's folder is one the user chose (the destination, an
    // original's own folder), which may be a symbolic link of theirs, not
    // one below it.
    bool intoChosenFolder = false;
    // The dates the copy is given before it takes its place; none: it is
    // dated when it is written.
    std::optional<FileTimes> times;
    wxString datesProblem;  // why they could not be given (the copy is saved all the same)
};

// Writes the bytes to a hidden temporary file beside the target, then renames
// it over the target, so a failure never leaves a partial file and never
// harms an existing file of that name. The target's folder is opened once
// and the file made (exclusively), written, dated and renamed through it
// (see OutputFolder): a folder that is a symbolic link is not written into,
// unless it is one the user chose (see SaveDetails).
// On failure returns false and sets `reason` to a short explanation. A stop
// requested while the file is being written abandons it: the temporary file
// goes and the target is untouched.
bool SaveBytesSafely(const Bytes& bytes, const wxString& target, wxString& reason,
                     const StopSignal* stop = nullptr, SaveDetails* details = nullptr);

// Fills the file that takes the place of the target; false, with a reason,
// when it cannot.
using FileWriting = std::function<bool(ByteFile& file, wxString& reason)>;

// The same, for contents made while they are written, a piece at a time.
bool SaveSafely(const FileWriting& write, const wxString& target, wxString& reason,
                const StopSignal* stop = nullptr, SaveDetails* details = nullptr);
