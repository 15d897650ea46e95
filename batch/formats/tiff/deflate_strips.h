#pragma once

#include <cstddef>
#include <vector>

#include <tiffio.h>

// The strips of a TIFF page stored as Deflate with the horizontal predictor
// of 8-bit samples, compressed several at once on two cores and written in
// order as libtiff would write them (the same predictor, the same zlib
// streams at the same level), so that a large copy is not held up by one
// core's compression. Rows come in top down, any number at a time; while
// one batch of them is compressed, the next is filled.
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
    struct Batch;
    void Launch(Batch& batch);
    // Waits for the batch's compression, if it was launched, and writes its
    // strips.
    bool Complete(Batch& batch);

    TIFF* m_tiff;
    size_t m_rowBytes;
    int m_samples;
    long m_rowsPerStrip;
    long m_batchRows;
    long m_rowsTaken = 0;  // rows given to batches so far
    std::vector<Batch> m_batches;
    int m_filling = 0;  // the batch that takes the next rows
};
