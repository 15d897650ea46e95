#pragma once

#include <tiffio.h>

#include "batch/base/bytes.h"

// A TIFF file in memory for libtiff, which also reads back and seeks in what
// it writes; or, with `reading` set, bytes it only reads.
struct TiffMemoryFile {
    Bytes bytes;
    const Bytes* reading = nullptr;
    toff_t at = 0;

    const Bytes& Contents() const { return reading ? *reading : bytes; }
};

// Opens the file for libtiff in `mode` ("r" to read the bytes, "w" to write
// them anew); nullptr when libtiff cannot. `file` must outlive the handle,
// which the caller closes with TIFFClose.
TIFF* OpenTiffInMemory(TiffMemoryFile& file, const char* mode);
