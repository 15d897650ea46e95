#pragma once

#include <wx/image.h>

#include "batch/base/bytes.h"

// Decodes the common kind of PNG, 8 bits per channel, RGB or RGB with alpha,
// not interlaced, with no palette or transparent colour, into exactly the
// image the toolkit's PNG handler gives (the same pixels, alpha, resolution
// and type), about twice as fast: libdeflate inflates the whole image at
// once and the row filters are undone a pixel at a time. Returns false,
// leaving `image` alone, for any other PNG and for anything irregular (a bad
// checksum, a short or overlong image, an alpha channel a mask would
// replace): the toolkit's handler then decides what to make of the file.
bool DecodeCommonPng(const Bytes& file, wxImage& image);
