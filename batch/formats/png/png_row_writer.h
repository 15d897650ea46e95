#pragma once

#include <cstddef>
#include <vector>

#include <png.h>
#include <zlib.h>

#include "batch/base/pixel_size.h"

// How the image data is compressed: zlib's settings as libpng takes them
// from png_set_compression_level, _mem_level, _strategy and _buffer_size,
// with libpng's defaults.
struct PngCompression {
    int level = Z_DEFAULT_COMPRESSION;
    int memLevel = 8;
    int strategy = -1;         // zlib's, or -1 for libpng's default
    size_t bufferSize = 8192;  // the largest image data chunk
};

// Writes the image data of an 8-bit PNG (grey or RGB, with or without
// alpha: `pixelBytes` 1 to 4) and the end chunk,
// after libpng has written the chunks before them: the very bytes libpng's
// own row writer gives (each row with the filter libpng's heuristic picks:
// the one whose filtered bytes, read as signed, add up to the least in
// absolute value, the earlier of none, sub, up, average and Paeth on a tie;
// the same zlib stream in chunks of the same size), several times faster.
// libpng tries all five filters one after the other and makes the chosen
// one again, a byte at a time; here all five are made and weighed at once,
// sixteen bytes at a time (SSE2; a byte at a time elsewhere). libpng's
// errors (a failed write) jump out of Write and Finish as from
// png_write_row.
class PngRowWriter {
public:
    PngRowWriter(png_structp png, PixelSize size, int pixelBytes,
                 const PngCompression& compression);
    ~PngRowWriter();
    PngRowWriter(const PngRowWriter&) = delete;
    PngRowWriter& operator=(const PngRowWriter&) = delete;

    // `previous` is the row written just before (nullptr for the first).
    void Write(const unsigned char* row, const unsigned char* previous);
    // After the last row.
    void Finish();

private:
    void Compress(const unsigned char* data, size_t length, int flush);
    void WriteChunk();

    png_structp m_png;
    size_t m_rowBytes;
    int m_pixelBytes;
    unsigned m_filters;  // those libpng weighs for a picture of this size
    PngCompression m_compression;
    size_t m_dataSize;  // of the filtered rows, which a small picture's zlib header gives
    bool m_started = false;
    bool m_written = false;  // an image data chunk
    z_stream m_stream{};
    // The row by each filter, after the filter's number.
    std::vector<unsigned char> m_filtered[5];
    std::vector<unsigned char> m_zeros;  // above the first row
    std::vector<unsigned char> m_chunk;
};
