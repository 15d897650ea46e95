/*
 * Compresses a page's rows into Deflate strips on worker threads and writes them through libtiff
 * in page order. Add differences rows into one of two batches; a full batch is launched, then the
 * other is awaited, written and reused. The libtiff calls all run on the caller's thread, while
 * the workers touch just their batch's rows and their own half. Flush must follow the last Add, or
 * the rows still held are not written.
 */
#include "batch/formats/tiff/deflate_strips.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include <libdeflate.h>

#include "batch/base/owned.h"
#include "batch/formats/tiff/tiff_page_tags.h"

namespace {

// Strips compressed per hand-over: enough that starting a thread costs
// nothing beside them, few enough that a batch stays a few MiB.
constexpr size_t kBatchBytes = 4 << 20;

// libtiff's horizontal predictor for 8-bit samples: each sample less its
// left neighbour's.
void Difference(const unsigned char* row, size_t rowBytes, size_t samples, unsigned char* out)
{
    // The first pixel has no left neighbour and is kept; after it, each byte loses the one
    // `samples` before it, modulo 256. RGB 10 20 30, 12 19 30 becomes 10 20 30, 2 255 0.
    std::memcpy(out, row, samples);
    for (size_t i = samples; i < rowBytes; ++i)
        out[i] = static_cast<unsigned char>(row[i] - row[i - samples]);
}

// One core's share of a batch: its strips' streams, one after the other.
struct Half {
    Owned<libdeflate_compressor, libdeflate_free_compressor> compressor{
        libdeflate_alloc_compressor(kTiffDeflateLevel)};
    std::vector<unsigned char> streams;
    std::vector<size_t> sizes;
    size_t count = 0;

    void Compress(const unsigned char* strips, size_t stripBytes, size_t lastBytes)
    {
        // The bound for a full strip also covers a shorter last one, so stream i can start at i *
        // bound. A stored size of 0 means that the strip failed to compress, which Complete
        // checks.
        const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), stripBytes);
        streams.resize(bound * count);
        sizes.assign(count, 0);
        for (size_t i = 0; i < count; ++i)
            sizes[i] = libdeflate_zlib_compress(compressor.get(), strips + i * stripBytes,
                                                i + 1 == count ? lastBytes : stripBytes,
                                                streams.data() + i * bound, bound);
    }
};

}  // namespace

// Rows of the page, differenced, and their two halves' compression.
struct DeflateStrips::Batch {
    std::vector<unsigned char> rows;
    long filled = 0;    // rows in it
    long firstRow = 0;  // its first row in the page
    Half halves[2];
    std::thread compressing[2];  // joinable from its launch until Complete
};

DeflateStrips::DeflateStrips(TIFF* tiff, size_t rowBytes, int samplesPerPixel, long height)
    : m_tiff(tiff), m_rowBytes(rowBytes), m_samples(samplesPerPixel), m_batches(2)
{
    uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    m_rowsPerStrip = std::clamp<long>(rowsPerStrip, 1, height);
    // As many whole strips as fit in kBatchBytes, but at least two, one for each half. With rows
    // of 3000 bytes and 100 rows per strip, 4194304 / 300000 gives 13 strips, so 1300 rows.
    const long strips = std::max<long>(
        2, static_cast<long>(kBatchBytes / (rowBytes * static_cast<size_t>(m_rowsPerStrip))));
    m_batchRows = strips * m_rowsPerStrip;
    for (Batch& batch : m_batches)
        batch.rows.resize(rowBytes * static_cast<size_t>(m_batchRows));
}

DeflateStrips::~DeflateStrips()
{
    // Destroying a joinable std::thread ends the program, and the workers still use the batches'
    // buffers. Strips not yet written are dropped here.
    for (Batch& batch : m_batches)
        for (std::thread& thread : batch.compressing)
            if (thread.joinable())
                thread.join();
}

bool DeflateStrips::Add(const unsigned char* rows, int count)
{
    while (count > 0) {
        Batch& batch = m_batches[m_filling];
        if (batch.filled == 0)
            batch.firstRow = m_rowsTaken;
        const long take = std::min<long>(count, m_batchRows - batch.filled);
        for (long i = 0; i < take; ++i, rows += m_rowBytes)
            Difference(rows, m_rowBytes, static_cast<size_t>(m_samples),
                       batch.rows.data() + static_cast<size_t>(batch.filled + i) * m_rowBytes);
        batch.filled += take;
        m_rowsTaken += take;
        count -= static_cast<int>(take);
        if (batch.filled == m_batchRows) {
            // Compressed while the batch before it is written, whose buffer
            // then takes the rows after.
            Launch(batch);
            m_filling = 1 - m_filling;
            // At the first switch the other batch was never launched, and Complete returns at
            // once.
            if (!Complete(m_batches[m_filling]))
                return false;
        }
    }
    return true;
}

bool DeflateStrips::Flush()
{
    Batch& last = m_batches[m_filling];
    // The other batch holds the earlier rows, so it goes first.
    if (!Complete(m_batches[1 - m_filling]))
        return false;
    if (last.filled > 0)
        Launch(last);
    return Complete(last);
}

void DeflateStrips::Launch(Batch& batch)
{
    const size_t stripBytes = m_rowBytes * static_cast<size_t>(m_rowsPerStrip);
    const size_t strips =
        static_cast<size_t>((batch.filled + m_rowsPerStrip - 1) / m_rowsPerStrip);
    // With 250 rows at 100 per strip there are 3 strips, the last of 50 rows; the halves take 1
    // and 2 of them.
    const size_t lastBytes = m_rowBytes * static_cast<size_t>(batch.filled) -
                             (strips - 1) * stripBytes;
    batch.halves[0].count = strips / 2;
    batch.halves[1].count = strips - strips / 2;
    // Only the second half holds the last, perhaps shorter, strip.
    const unsigned char* first = batch.rows.data();
    for (int h = 0; h < 2; ++h) {
        Half& half = batch.halves[h];
        const size_t last = h == 1 ? lastBytes : stripBytes;
        batch.compressing[h] = std::thread(
            [&half, first, stripBytes, last] { half.Compress(first, stripBytes, last); });
        first += half.count * stripBytes;
    }
}

bool DeflateStrips::Complete(Batch& batch)
{
    if (!batch.compressing[0].joinable())
        return true;
    // Both threads are joined before the first write, so a failed write returns with neither still
    // running.
    for (std::thread& thread : batch.compressing)
        thread.join();
    // The batches before this one were full, so firstRow is a multiple of m_rowsPerStrip and the
    // division is exact.
    uint32_t strip = static_cast<uint32_t>(batch.firstRow / m_rowsPerStrip);
    for (const Half& half : batch.halves) {
        // A batch of one strip leaves the first half empty, and its count must not become a
        // divisor below.
        if (half.count == 0)
            continue;
        const size_t bound = half.streams.size() / half.count;
        for (size_t i = 0; i < half.count; ++i, ++strip) {
            if (half.sizes[i] == 0 ||
                TIFFWriteRawStrip(m_tiff, strip,
                                  const_cast<unsigned char*>(half.streams.data() + i * bound),
                                  static_cast<tmsize_t>(half.sizes[i])) < 0)
                return false;
        }
    }
    batch.filled = 0;
    return true;
}
