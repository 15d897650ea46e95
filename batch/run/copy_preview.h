#pragma once

#include <cstdint>

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include "batch/base/pixel_size.h"
#include "batch/base/stop_signal.h"
#include "batch/run/batch_request.h"

// How making a preview ended.
enum class PreviewOutcome {
    Made,        // the figures and both thumbnails are there
    NotRunnable, // the request could not start; `reason` says why
    NoPicture,   // the source lists no picture
    Refused,     // the picture would be skipped; `reason` says why
    Abandoned,   // a stop was requested
};

// One picture of a request's source and its copy as the run would write it,
// with a small picture of each.
struct CopyPreview {
    PreviewOutcome outcome = PreviewOutcome::Abandoned;
    wxString reason;
    wxString sourcePath;
    PixelSize sourceSize;  // upright
    std::uint64_t sourceBytes = 0;
    PixelSize copySize;
    std::uint64_t copyBytes = 0;  // encoded; the file may differ by its metadata's rewrite
    wxBitmapType copyType = wxBITMAP_TYPE_INVALID;
    wxImage sourceThumbnail;  // each fits inside the box asked for
    wxImage copyThumbnail;
};

// Makes the copy of `picture` as the run would (the first size of a run of
// several), in memory, and decodes it again for its thumbnail; of the first
// picture the request's source lists when `picture` is empty or not listed.
// Nothing is written. A destination that does not exist yet is not held
// against the request.
CopyPreview MakeCopyPreview(const BatchRequest& request, wxSize thumbnailBox,
                            const StopSignal* stop = nullptr, const wxString& picture = wxString());
