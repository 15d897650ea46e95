#pragma once

#include <functional>

#include "batch/base/stop_signal.h"
#include "batch/run/batch_request.h"
#include "batch/run/file_result.h"

// Loads one source file, rescales it as the request says and saves it under
// the same name into the destination folder. The picture is turned upright
// first as its EXIF orientation says; its metadata, colour profile,
// resolution and JPEG quality are kept, and so are the frames of an animated
// GIF and the sizes of an icon.
FileResult RescaleFile(const wxString& sourcePath, const BatchRequest& request,
                       const StopSignal* stop = nullptr);

// One file of a run: where it comes from, where its copy goes (in the format
// of that name's extension) and the name the user knows it by (its path
// within the source).
struct FileJob {
    wxString sourcePath;
    wxString outputPath;
    wxString name;
    // Set when the output's name depends on the copy's size (`outputPath`
    // then gives only its folder and extension): called once the copy is
    // made, it sets `outputPath`, or returns false with a reason to skip.
    std::function<bool(PixelSize size, wxString& outputPath, wxString& reason)> nameBySize;
};

// As above, into `job.outputPath`, creating its folder if need be.
FileResult RescaleFile(const FileJob& job, const BatchRequest& request,
                       const StopSignal* stop = nullptr);
