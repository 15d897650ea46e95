#pragma once

#include <memory>

#include <wx/string.h>

#include "batch/base/byte_file.h"
#include "batch/formats/bands/band_reader.h"

// A TIFF of one page read a strip or a row of tiles at a time through
// libtiff's RGBA interface, which the toolkit's handler uses for the whole
// page, so the pixels are the same; alpha where that handler finds it, and
// its resolution and colour profile. Nothing, with `problem` set, when
// libtiff cannot read it; when it has several pages, is stored other than
// top row first, has sides beyond `maxSide`, or has strips or tiles too
// large to be read in bands; or when the toolkit's handler would decode it
// by other means (grey with alpha). CMYK with a profile of its own (and
// no alpha) is converted through it, as TiffHandler converts it. Its compression is recorded in the
// picture's options as the toolkit's reader records it.
std::unique_ptr<BandReader> OpenTiffBands(ByteFile& file, long maxSide, wxString& problem);

// How a TIFF copy is written: as EncodeTiffPages writes a page (8-bit RGB,
// or grey from the first of each pixel's three colours; alpha as an extra
// sample) with `options`' resolution and compression (a TIFF source's own,
// see OpenTiffBands), and the colour profile.
struct TiffBandSettings {
    PixelSize size;
    bool alpha = false;
    wxImage options;
    Bytes iccProfile;
    bool grey = false;
};

std::unique_ptr<BandWriter> OpenTiffBandWriter(ByteFile& file, const TiffBandSettings& settings,
                                               wxString& problem);
