#pragma once

#include <cstddef>
#include <vector>

#include <tiffio.h>

// The strips of a TIFF page stored as Deflate with the horizontal predictor
// of 8-bit samples, compressed several at once on two cores and written in
// order as libtiff would write them (the same predictor, the same zlib
// streams at the same level), so that a large copy is not held up by one
// core's compression. Rows come in top down, any number at a time.
class DeflateStrips {
public:
    // The page's tags, its rows per strip among them, already set.
    DeflateStrips(TIFF* tiff, size_t rowBytes, int samplesPerPixel, long height);
    ~DeflateStrips();
    DeflateStrips(const DeflateStrips&) = delete;
    DeflateStrips& operator=(const DeflateStrips&) = delete;

    bool Add(const unsigned char* rows, int count);
    // Writes what is left after the last row.
    bool Flush();

private:
    bool WriteBatch();

    TIFF* m_tiff;
    size_t m_rowBytes;
    int m_samples;
    long m_rowsPerStrip;
    long m_batchRows;
    std::vector<unsigned char> m_rows;  // the batch's rows, differenced
    long m_filled = 0;                  // rows in the batch
    long m_firstRow = 0;                // the batch's first row in the page
    struct Half;
    std::vector<Half> m_halves;
};
