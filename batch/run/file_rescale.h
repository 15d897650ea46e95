#pragma once

#include <functional>
#include <vector>

#include "batch/base/stop_signal.h"
#include "batch/run/batch_request.h"
#include "batch/run/file_result.h"
#include "batch/run/memory_budget.h"
#include "batch/run/output_plan.h"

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
    // Set when the output's name depends on the file's contents or the
    // copy's size (`outputPath` then gives only its folder and extension):
    // called once the copy is made, it sets `outputPath`, or returns false
    // with a reason to skip.
    std::function<bool(const CopyFacts& facts, wxString& outputPath, wxString& reason)>
        nameOnceMade;
};

// As above, into `job.outputPath`, creating its folder if need be. With a
// budget, the memory the file needs (see MemoryNeed) is reserved from it
// before it is decoded, waiting for it as long as it takes: a file that
// needs more than the whole budget is skipped.
FileResult RescaleFile(const FileJob& job, const BatchRequest& request,
                       const StopSignal* stop = nullptr, MemoryBudget* budget = nullptr);

// One file of a run of several sizes: where its copy of each of the
// request's presets goes (or why that copy is refused), in the presets' order.
struct SizedFileJob {
    wxString sourcePath;
    wxString name;
    std::vector<PlannedOutput> copies;
    // As FileJob's, for the copy at `copy` in `copies`.
    std::function<bool(size_t copy, const CopyFacts& facts, wxString& outputPath,
                       wxString& reason)>
        nameOnceMade;
};

// Writes a copy of the file for each of the request's presets, from one read
// and one decode. One result per copy, except for a file that cannot be
// read, which gets one result standing for all its copies. Copies abandoned
// because of a stop get none.
// A budget is used as by RescaleFile.
std::vector<FileResult> RescaleFileToSizes(const SizedFileJob& job, const BatchRequest& request,
                                           const StopSignal* stop = nullptr,
                                           MemoryBudget* budget = nullptr);
