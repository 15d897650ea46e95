#pragma once

#include "batch/base/stop_signal.h"
#include "batch/pipeline/rescale_bytes.h"
#include "batch/run/batch_request.h"

// Loads one source file, rescales it as the request says and saves it under
// the same name into the destination folder. The picture is turned upright
// first as its EXIF orientation says; its metadata, colour profile,
// resolution and JPEG quality are kept, and so are the frames of an animated
// GIF and the sizes of an icon. Written: `problem` is empty, or a warning
// naming the file (not everything in it could be kept); Skipped: `problem`
// names the file and says why.
FileOutcome RescaleFile(const wxString& sourcePath, const BatchRequest& request,
                        wxString& problem, const StopSignal* stop = nullptr);

// One file of a run: where it comes from, where its copy goes (in the format
// of that name's extension) and the name messages give it.
struct FileJob {
    wxString sourcePath;
    wxString outputPath;
    wxString name;
};

// As above, into `job.outputPath`, creating its folder if need be.
FileOutcome RescaleFile(const FileJob& job, const BatchRequest& request, wxString& problem,
                        const StopSignal* stop = nullptr);
