#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <wx/string.h>

#include "batch/base/bytes.h"
#include "batch/base/pixel_size.h"

// Camera RAW files (DNG and the cameras' own: CR2, CR3, NEF, ARW, ORF, RAF,
// RW2, PEF, SRW and more) through LibRaw.

// The size of the picture a RAW file (of `size` bytes at `data`) makes,
// turned as the camera held it, as LibRaw reads it from the file's headers
// without unpacking a pixel; nothing when LibRaw does not take the file for
// a RAW file.
std::optional<PixelSize> ReadRawPictureSize(const unsigned char* data, size_t size);

// How a RAW file is made a picture.
struct RawDecoding {
    int bits = 8;           // per sample: 8 or 16
    bool halfSize = false;  // each 2 x 2 block of the sensor one pixel, not demosaiced
};

// A RAW file made a picture: white balance as shot, camera colours to sRGB
// (its primaries and tone curve), turned upright. Samples R, G, B
// interleaved, rows top down without padding, 16-bit ones in the
// machine's order.
struct RawPicture {
    int width = 0;
    int height = 0;
    int bits = 8;
    std::vector<unsigned char> pixels;
};

// Returns false, with the reason, when the file cannot be made a picture.
bool DecodeRaw(const Bytes& file, const RawDecoding& decoding, RawPicture& picture,
               wxString& problem);
