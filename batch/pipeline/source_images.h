#pragma once

#include <vector>

#include <wx/image.h>

#include "batch/base/bytes.h"
#include "batch/base/pixel_size.h"

// Every image a source file holds, in file order: the frames of an animated
// GIF (each composed as it is shown), the pages of a TIFF, the sizes of an
// icon; a single image for the other formats.
struct SourceImages {
    wxBitmapType type = wxBITMAP_TYPE_INVALID;  // the format found in the content
    std::vector<wxImage> images;
    std::vector<long> delaysMs;  // for a GIF, the time each frame is shown
};

// Decodes a source file, recognising the format from its content. A JPEG is
// decoded at `jpegSize` when that is one of the reduced sizes libjpeg offers
// (see ShrinkOnLoadSize); by default, at its own size. Returns false when it
// cannot be read as an image.
bool LoadSourceImages(const Bytes& file, SourceImages& source, PixelSize jpegSize = {});
