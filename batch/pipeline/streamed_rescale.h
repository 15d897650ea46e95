#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <wx/image.h>
#include <wx/string.h>

#include "batch/base/byte_file.h"
#include "batch/base/pixel_size.h"
#include "batch/base/stop_signal.h"
#include "batch/formats/bands/band_reader.h"
#include "batch/metadata/photo_metadata.h"
#include "batch/pipeline/copy_colours.h"
#include "batch/pipeline/rescale_bytes.h"
#include "batch/pipeline/rescale_settings.h"

// Sources from this many pixels up are read and shrunk a band of rows at a
// time where they can be; below it, the whole-image path is as quick and
// fills in what a damaged file lacks.
constexpr long long kStreamedFromArea = 1LL << 25;

// The largest picture read in bands: each side within kMaxSide, and, but
// for JPEG (whose data must hold two bits for every block it claims), at
// most this many pixels.
constexpr long long kMaxStreamedArea = 1LL << 31;

// How one source is rescaled in bands, found out from its head.
struct StreamPlan {
    wxBitmapType sourceType = wxBITMAP_TYPE_INVALID;
    wxBitmapType outputType = wxBITMAP_TYPE_INVALID;
    PixelSize stored;  // the picture's own size
    PixelSize target;
    std::unique_ptr<BandReader> reader;  // open, at its first row
    PhotoMetadata metadata;
    wxString metadataProblem;  // why the metadata could not be read, if it could not
    std::optional<int> quality;  // a JPEG source's own
    bool evenSubsampling = true;  // a JPEG source's (see JpegHeader)
    std::optional<Chroma> chroma;  // a JPEG source's
    Resampling resampling;
    // As the whole-image path decides them; `reader` converts the rows
    // where they are to be converted.
    CopyColours colours;
    std::vector<wxString> colourWarnings;
};

enum class StreamChoice {
    WholeImage,  // not a source, size or output the streamed path takes
    Streamed,    // `plan` is ready for RescaleStreamed
    Refused,     // a source it would take, but not this one: `refusal` says why
};

// Reads as little of `source` as it takes to tell whether it can be shrunk
// in bands into `outputType`: a JPEG (one scan), PNG (not interlaced), TIFF
// (one page, top row first) or raw PNM of at least `fromArea` pixels, upright,
// made smaller on both sides (not filled and cut), with the speed-ups on,
// into JPEG, PNG, TIFF or PNM. Such a source beyond the limits above, or whose data is too short for
// what it claims, is refused.
StreamChoice PlanStreamedRescale(ByteFile& source, wxBitmapType outputType,
                                 const RescaleSettings& settings, long long fromArea,
                                 StreamPlan& plan, wxString& refusal);

// Decodes, shrinks and encodes the planned source into `output` a band at a
// time, with the metadata, resolution, warnings and reasons of RescaleBytes.
FileOutcome RescaleStreamed(StreamPlan& plan, const RescaleSettings& settings, ByteFile& output,
                            std::vector<wxString>& warnings, wxString& reason,
                            const StopSignal* stop = nullptr);
