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
    std::memcpy(out, row, samples);
    for (size_t i = samples; i < rowBytes; ++i)
        out[i] = static_cast<unsigned char>(row[i] - row[i - samples]);
}

}  // namespace

// One core's share of a batch: its strips' streams, one after the other.
struct DeflateStrips::Half {
    Owned<libdeflate_compressor, libdeflate_free_compressor> compressor{
        libdeflate_alloc_compressor(kTiffDeflateLevel)};
    std::vector<unsigned char> streams;
    std::vector<size_t> sizes;

    void Compress(const unsigned char* strips, size_t stripBytes, size_t lastBytes, size_t count)
    {
        const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), stripBytes);
        streams.resize(bound * count);
        sizes.assign(count, 0);
        for (size_t i = 0; i < count; ++i)
            sizes[i] = libdeflate_zlib_compress(compressor.get(), strips + i * stripBytes,
                                                i + 1 == count ? lastBytes : stripBytes,
                                                streams.data() + i * bound, bound);
    }
};

DeflateStrips::DeflateStrips(TIFF* tiff, size_t rowBytes, int samplesPerPixel, long height)
    : m_tiff(tiff), m_rowBytes(rowBytes), m_samples(samplesPerPixel), m_halves(2)
{
    uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    m_rowsPerStrip = std::clamp<long>(rowsPerStrip, 1, height);
    const long strips = std::max<long>(
        2, static_cast<long>(kBatchBytes / (rowBytes * static_cast<size_t>(m_rowsPerStrip))));
    m_batchRows = strips * m_rowsPerStrip;
    m_rows.resize(rowBytes * static_cast<size_t>(m_batchRows));
}

DeflateStrips::~DeflateStrips() = default;

bool DeflateStrips::Add(const unsigned char* rows, int count)
{
    while (count > 0) {
        const long take = std::min<long>(count, m_batchRows - m_filled);
        for (long i = 0; i < take; ++i, rows += m_rowBytes)
            Difference(rows, m_rowBytes, static_cast<size_t>(m_samples),
                       m_rows.data() + static_cast<size_t>(m_filled + i) * m_rowBytes);
        m_filled += take;
        count -= static_cast<int>(take);
        if (m_filled == m_batchRows && !WriteBatch())
            return false;
    }
    return true;
}

bool DeflateStrips::Flush()
{
    return m_filled == 0 || WriteBatch();
}

bool DeflateStrips::WriteBatch()
{
    const size_t stripBytes = m_rowBytes * static_cast<size_t>(m_rowsPerStrip);
    const size_t strips = static_cast<size_t>((m_filled + m_rowsPerStrip - 1) / m_rowsPerStrip);
    const size_t bytes = m_rowBytes * static_cast<size_t>(m_filled);
    const size_t firstHalf = strips / 2;
    // The second half on a thread of its own, the first here.
    std::thread helper;
    if (strips - firstHalf > 0)
        helper = std::thread([&] {
            m_halves[1].Compress(m_rows.data() + firstHalf * stripBytes, stripBytes,
                                 bytes - (strips - 1) * stripBytes, strips - firstHalf);
        });
    if (firstHalf > 0)
        m_halves[0].Compress(m_rows.data(), stripBytes, stripBytes, firstHalf);
    helper.join();

    const uint32_t firstStrip = static_cast<uint32_t>(m_firstRow / m_rowsPerStrip);
    uint32_t strip = firstStrip;
    for (size_t h = 0; h < 2; ++h) {
        const Half& half = m_halves[h];
        const size_t count = h == 0 ? firstHalf : strips - firstHalf;
        if (count == 0)
            continue;
        const size_t bound = half.streams.size() / count;
        for (size_t i = 0; i < count; ++i, ++strip) {
            if (half.sizes[i] == 0 ||
                TIFFWriteRawStrip(m_tiff, strip,
                                  const_cast<unsigned char*>(half.streams.data() + i * bound),
                                  static_cast<tmsize_t>(half.sizes[i])) < 0)
                return false;
        }
    }
    m_firstRow += m_filled;
    m_filled = 0;
    return true;
}
