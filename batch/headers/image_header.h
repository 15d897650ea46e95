#pragma once

#include <optional>
#include <vector>

#include <wx/image.h>
#include <wx/string.h>

#include "batch/base/bytes.h"
#include "batch/formats/chroma.h"

// A width and height as a header states them, before anyone checks them:
// they may be zero, negative or far beyond what a decoder should be asked for.
struct ClaimedSize {
    long long width = 0;
    long long height = 0;
};

// width x height, 0 when a side is 0 or less, and the largest long long when
// the product does not fit in one.
long long PixelCount(ClaimedSize size);

// What a file's header says about the images in it, read without decoding
// a single pixel.
struct ImageHeader {
    std::vector<ClaimedSize> images;  // every image the toolkit's decoder would make
    wxString flaw;  // a header value that decoder is known to mishandle, if any
    // Read in the same pass, where the format's header says so:
    std::optional<int> loopCount;  // how often an animation repeats (0: forever)
    std::optional<int> quality;    // the quality (1 to 100) a lossy encoder was given
    bool evenSubsampling = true;   // a JPEG's (see JpegHeader)
    std::optional<Chroma> chroma;  // a JPEG's, an AVIF's or a HEIF's; None for a grey PNG
};

// Reads the header the way the toolkit's decoder for `type` would see it
// (the file may be of another format; the decoder is not asked whether it
// recognises it). A header cut short lists the images it got to, as the
// decoder will refuse the rest; a type without a reader here gives nothing.
ImageHeader ReadImageHeader(const Bytes& file, wxBitmapType type);
