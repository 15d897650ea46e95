#pragma once

#include <tiffio.h>

#include <wx/image.h>

#include "batch/base/pixel_size.h"

// The tags of a TIFF page that say how it is stored, as every TIFF copy is
// written, whole or a band at a time.

// The samples of a copy's pixels: grey (brightness alone) or RGB, each with
// alpha after it or not; always 8 bits.
struct TiffLayout {
    bool grey = false;
    bool alpha = false;

    int Samples() const { return (grey ? 1 : 3) + (alpha ? 1 : 0); }
};

// Width, height, the layout's samples, their photometric interpretation
// and, after the colours, the alpha sample.
void SetLayout(TIFF* tiff, PixelSize size, TiffLayout layout);

// The resolution as the toolkit's handlers record it in the image's options:
// both sides, or one value for both, in inches or centimetres.
void SetResolution(TIFF* tiff, const wxImage& image);

// The Deflate level of every copy: on photos within a few percent of the
// default level's size, in well under its time.
constexpr int kTiffDeflateLevel = 4;

// Compressed as its source was (none, LZW, Deflate, PackBits or JPEG, as the
// image's wxIMAGE_OPTION_TIFF_COMPRESSION says), or with LZW and the
// horizontal predictor when it did not come from a TIFF. After SetLayout.
void SetCompression(TIFF* tiff, const wxImage& image, TiffLayout layout);
