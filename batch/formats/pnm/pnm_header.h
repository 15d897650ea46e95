#pragma once

#include <cstddef>

#include "batch/base/bytes.h"

// The samples of a PNM file are at most 16 bits.
constexpr long long kPnmLargestMaxValue = 65535;

// The header of a PBM, PGM or PPM file ("P1" to "P6"): a bitmap, a grey map
// and a colour map, first as plain text (1 to 3), then raw (4 to 6).
struct PnmHeader {
    int format = 0;  // the digit after the 'P'
    long long width = 0;
    long long height = 0;
    long long maxValue = 0;  // the sample value of full intensity; 1 for a bitmap
    size_t rasterStart = 0;  // where the samples begin

    bool IsBitmap() const { return format == 1 || format == 4; }
    bool IsPlain() const { return format <= 3; }
    int Channels() const { return format == 3 || format == 6 ? 3 : 1; }
};

// True when the bytes start as a PNM file does.
bool StartsLikePnm(const unsigned char* data, size_t size);

// Reads the header of a PNM file: its numbers are decimal, apart by white
// space and by comments from '#' to the end of a line, and a raw file's
// samples start after one white-space character. Numbers too large to be
// true are kept at a value no image has. Returns false when the bytes are
// not a PNM header or end within it.
bool ParsePnmHeader(const Bytes& file, PnmHeader& header);
