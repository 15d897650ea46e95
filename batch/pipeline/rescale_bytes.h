#pragma once

#include <vector>

#include <wx/datetime.h>
#include <wx/image.h>
#include <wx/string.h>

#include "batch/base/bytes.h"
#include "batch/base/pixel_size.h"
#include "batch/base/stop_signal.h"
#include "batch/pipeline/rescale_settings.h"

// How the work on one file ended.
enum class FileOutcome {
    Written,
    Skipped,
    Abandoned,  // a stop was requested; nothing was written
};

// What rescaling one file in memory gave.
struct RescaledBytes {
    Bytes encoded;                   // the contents of the output file
    PixelSize size;                  // of its (largest) image
    std::vector<wxString> warnings;  // what could not be kept in it
    wxString reason;                 // why nothing could be made
    int encodes = 0;                 // how many times the picture was encoded
    int quality = 0;                 // the one a size limit chose; 0: none was chosen
    wxDateTime taken;                // when the photo was taken, as its EXIF says; or invalid
};

// The work of RescaleFile between reading the source and saving the output,
// touching no file: decodes (each format's header checked first, see
// LoadByContent), turns upright, sizes, rescales and encodes `file` as
// `outputType`, with its metadata. Written:
// `result.encoded` holds the output; Skipped: `result.reason` says why.
// Reasons and warnings do not name the file.
FileOutcome RescaleBytes(const Bytes& file, wxBitmapType outputType,
                         const RescaleSettings& settings, RescaledBytes& result,
                         const StopSignal* stop = nullptr);

// One size of a file made by RescaleBytesToSizes.
struct SizedCopy {
    FileOutcome outcome = FileOutcome::Abandoned;
    RescaledBytes bytes;
};

// Several sizes of one file from a single decode: for each of `sizes` (in
// place of settings.size) what RescaleBytes gives, each scaled from the
// decoded picture itself, which is decoded at what the largest of them
// needs. Skipped, with `reason`, when the file cannot be read; Abandoned on
// a stop; else Written, with one entry of `copies` per size, each with its
// own outcome.
FileOutcome RescaleBytesToSizes(const Bytes& file, wxBitmapType outputType,
                                const RescaleSettings& settings,
                                const std::vector<SizeRequest>& sizes,
                                std::vector<SizedCopy>& copies, wxString& reason,
                                const StopSignal* stop = nullptr);

// A reason followed by the toolkit's own words for it, if there are any.
inline wxString WithDetail(const wxString& reason, const wxString& detail)
{
    return detail.empty() ? reason : wxString::Format("%s (%s)", reason, detail);
}
