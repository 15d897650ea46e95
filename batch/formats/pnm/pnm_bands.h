#pragma once

#include <memory>

#include <wx/string.h>

#include "batch/base/byte_file.h"
#include "batch/formats/bands/band_reader.h"

// A raw PNM (P4, P5 or P6) read a band of rows at a time, each sample scaled
// to 8 bits as DecodePnmRaster does. Nothing, with `problem` set, for a
// plain (text) PNM, a header it cannot read, sides beyond `maxSide`, or a
// file too short for the samples its header promises.
std::unique_ptr<BandReader> OpenPnmBands(ByteFile& file, long maxSide, wxString& problem);

// Writes RGB rows as the toolkit writes a PNM: raw 8-bit colour (P6).
std::unique_ptr<BandWriter> OpenPnmBandWriter(ByteFile& file, PixelSize size,
                                              wxString& problem);
