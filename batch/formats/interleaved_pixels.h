#pragma once

#include <cstddef>

#include <wx/image.h>

#include "batch/base/bytes.h"

// The layout the libraries of the newer formats take and give pixels in:
// rows of R, G, B (and A) bytes side by side.

// True when the image has an alpha channel or a mask colour, which is then
// written as alpha.
bool HasTransparency(const wxImage& image);

// The image's pixels, 3 bytes each, or 4 when `withAlpha` (fully opaque where
// the image has no alpha; a mask colour becomes transparent), rows unpadded.
Bytes InterleavedPixels(const wxImage& image, bool withAlpha);

// Makes `image` width x height from rows `stride` bytes apart, each pixel 3
// bytes, or 4 with alpha. Returns false when the image cannot be allocated.
bool ImageFromInterleaved(wxImage& image, int width, int height, const unsigned char* pixels,
                          size_t stride, bool withAlpha);
