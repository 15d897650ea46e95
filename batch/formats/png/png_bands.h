#pragma once

#include <memory>

#include <wx/string.h>

#include "batch/base/byte_file.h"
#include "batch/formats/bands/band_reader.h"

// A PNG read a row at a time by libpng, taken to 8-bit RGB or RGBA as the
// toolkit's handler takes it (palettes and grey expanded, a transparent
// colour made alpha, 16-bit samples cut to their high byte), with its
// resolution and colour profile. Nothing, with `problem` set, when libpng
// cannot read its header; when it is interlaced (its rows come in seven
// passes over the whole picture); when its sides pass `maxSide`; or when the
// file is too short to hold the picture its header claims at the highest
// compression deflate can reach.
std::unique_ptr<BandReader> OpenPngBands(ByteFile& file, long maxSide, wxString& problem);

// The chunks of a PNG before its image data, with an end after them: what
// its metadata reader needs, without the picture. Empty when they are not
// whole or take more than `most` bytes.
Bytes ReadPngHead(ByteFile& file, size_t most);

// How a PNG copy is written: 8-bit RGB or RGBA (or grey, with alpha or not,
// from the first of each pixel's colours), compressed as the toolkit's
// writer compresses with these options, with the chunks that `head` (a PNG
// the toolkit and the metadata writer made for the same options) has
// between its header and its image data: resolution, colour profile.
struct PngBandSettings {
    PixelSize size;
    bool alpha = false;
    int strategy = -1;  // zlib's, or -1 for its default
    Bytes head;
    bool grey = false;
};

std::unique_ptr<BandWriter> OpenPngBandWriter(ByteFile& file, const PngBandSettings& settings,
                                              wxString& problem);
