#pragma once

#include <functional>
#include <vector>

#include <wx/image.h>
#include <wx/string.h>

#include "batch/base/bytes.h"
#include "batch/base/pixel_size.h"
#include "batch/headers/image_header.h"

// Every image a source file holds, in file order: the frames of an animated
// GIF or WebP (each composed as it is shown) or of an AVIF image sequence
// (see FrameSequenceReader), the pages of a TIFF, the sizes
// of an icon, the images of a HEIF file (its primary one first); a single
// image for the other formats.
struct SourceImages {
    wxBitmapType type = wxBITMAP_TYPE_INVALID;  // the format found in the content
    ImageHeader header;                         // what its header says
    std::vector<wxImage> images;
    std::vector<long> delaysMs;  // for an animation, the time each frame is shown
};

// Called each time a decoder is chosen and its header checked, before it
// runs: the size to decode at, for a format that can shrink while decoding
// (see FormatTraits::decodeScaling), or {} for its own size.
using DecodeSizer = std::function<PixelSize(wxBitmapType type, const ImageHeader& header)>;

// Decodes a source file, recognising the format from its content, each
// image once. Returns false when it cannot be read as an image, with the
// reason: the header check's, or else the decoder's own words (either may
// be empty).
// With `quickPng`, a PNG of the common kind is decoded by DecodeCommonPng.
bool LoadSourceImages(const Bytes& file, SourceImages& source, wxString& reason,
                      const DecodeSizer& sizer = {}, bool quickPng = false);
