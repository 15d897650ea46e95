#pragma once

#include <memory>

#include <wx/string.h>

#include "batch/base/byte_file.h"
#include "batch/formats/bands/band_reader.h"
#include "batch/formats/chroma.h"

// A JPEG read in bands of rows of blocks, decoded at 1/`denominator` (1, 2,
// 4 or 8) of its size by libjpeg's scaled inverse DCT, with the same pixels
// and resolution as JpegHandler gives. Nothing, with `problem` set, when
// libjpeg cannot read its header, or when its picture comes in several scans
// (a progressive JPEG), which libjpeg can only decode whole.
std::unique_ptr<BandReader> OpenJpegBands(ByteFile& file, unsigned denominator,
                                          wxString& problem);

// How a JPEG copy is written: as the toolkit's writer does with these
// options, its JFIF and metadata segments taken as they are from `head`, the
// start of a JPEG (up to its first table) that the toolkit and the metadata
// writer made for the same options.
struct JpegBandSettings {
    PixelSize size;
    int quality = 90;
    Bytes head;
    // The chroma subsampling; grey is written as one channel, the first of
    // each pixel's colours.
    Chroma chroma = Chroma::Quarter;
};

// Writes RGB rows (alpha must already be gone) into `file`.
std::unique_ptr<BandWriter> OpenJpegBandWriter(ByteFile& file, const JpegBandSettings& settings,
                                               wxString& problem);

// The start of a JPEG up to and including its first scan's header, with an
// end of image after it: what its header and metadata readers need, without
// the picture. Empty when the markers before the scan are not whole or
// take more than `most` bytes.
Bytes ReadJpegHead(ByteFile& file, size_t most);
