#include "batch/formats/png/png_row_writer.h"

#include <algorithm>
#include <cstdint>

#include "batch/formats/png/png_paeth.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TOSKAVEL_PNG_FILTER_SSE2 1
#endif

namespace {

// The filters in libpng's order, as the flags that enable them; a row's
// filter is written as its place in this list.
constexpr unsigned kFilters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                                 PNG_FILTER_PAETH};

// What filter `f` predicts for a byte from the one before it in the row
// (`a`), the one above it (`b`) and the one before that (`c`).
int Predicted(int f, int a, int b, int c)
{
    switch (f) {
    case 1:
        return a;
    case 2:
        return b;
    case 3:
        return (a + b) >> 1;
    case 4:
        return PaethPredictor(a, b, c);
    default:
        return 0;
    }
}

// Each filter's bytes of a row and their sum as libpng adds them up (a
// byte of 128 or more counts as negative).
struct FilteredRows {
    unsigned char* const* rows;  // five, each after its filter's number
    uint64_t sums[5] = {};

    void AddScalar(const unsigned char* row, const unsigned char* previous, size_t from,
                   size_t to, int pixelBytes)
    {
        for (size_t x = from; x < to; ++x) {
            const int r = row[x];
            const int b = previous[x];
            const int a = x >= size_t(pixelBytes) ? row[x - pixelBytes] : 0;
            const int c = x >= size_t(pixelBytes) ? previous[x - pixelBytes] : 0;
            for (int f = 0; f < 5; ++f) {
                const unsigned v = static_cast<unsigned char>(r - Predicted(f, a, b, c));
                rows[f][x] = static_cast<unsigned char>(v);
                sums[f] += v < 128 ? v : 256 - v;
            }
        }
    }
};

#if defined(TOSKAVEL_PNG_FILTER_SSE2)
// Stores sixteen filtered bytes, row - predicted, and adds their absolute
// values, read as signed, into `sum` in two 64-bit lanes.
inline __m128i StoreAndAdd(unsigned char* out, __m128i sum, __m128i row, __m128i predicted)
{
    const __m128i d = _mm_sub_epi8(row, predicted);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), d);
    const __m128i magnitude = _mm_min_epu8(d, _mm_sub_epi8(_mm_setzero_si128(), d));
    return _mm_add_epi64(sum, _mm_sad_epu8(magnitude, _mm_setzero_si128()));
}

__m128i Load(const unsigned char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The rounded-down mean of each pair of bytes: pavgb rounds up.
__m128i Mean(__m128i a, __m128i b)
{
    return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
}

// Paeth's predictor of sixteen bytes.
__m128i Paeth8(__m128i a, __m128i b, __m128i c)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = PaethPredictor16(_mm_unpacklo_epi8(a, zero),
                                         _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(c, zero));
    const __m128i high = PaethPredictor16(_mm_unpackhi_epi8(a, zero),
                                          _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero));
    return _mm_packus_epi16(low, high);
}

uint64_t Total(__m128i sum)
{
    uint64_t lanes[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), sum);
    return lanes[0] + lanes[1];
}
#endif

// Makes every filter's bytes of `row` below `previous` into `rows`, and
// returns the filter libpng's heuristic picks among those of `allowed`
// (flags), as its place in kFilters.
int FilterRows(const unsigned char* row, const unsigned char* previous, size_t length,
               int pixelBytes, unsigned allowed, unsigned char* const rows[5])
{
    FilteredRows filtered{rows};
    const size_t first = std::min(length, size_t(pixelBytes));
    filtered.AddScalar(row, previous, 0, first, pixelBytes);
    size_t x = first;
#if defined(TOSKAVEL_PNG_FILTER_SSE2)
    __m128i sums[5] = {};
    for (; x + 16 <= length; x += 16) {
        const __m128i r = Load(row + x);
        const __m128i a = Load(row + x - pixelBytes);
        const __m128i b = Load(previous + x);
        const __m128i c = Load(previous + x - pixelBytes);
        const __m128i predicted[5] = {_mm_setzero_si128(), a, b, Mean(a, b), Paeth8(a, b, c)};
        for (int f = 0; f < 5; ++f)
            sums[f] = StoreAndAdd(rows[f] + x, sums[f], r, predicted[f]);
    }
    for (int f = 0; f < 5; ++f)
        filtered.sums[f] += Total(sums[f]);
#endif
    filtered.AddScalar(row, previous, x, length, pixelBytes);
    int best = -1;
    for (int f = 0; f < 5; ++f)
        if ((allowed & kFilters[f]) && (best < 0 || filtered.sums[f] < filtered.sums[best]))
            best = f;
    return best;
}

// The filters libpng weighs for a picture of this size: a single row has
// no row above to look at, a single column no pixel before.
unsigned FiltersFor(PixelSize size)
{
    unsigned filters = PNG_ALL_FILTERS;
    if (size.height == 1)
        filters &= ~unsigned(PNG_FILTER_UP | PNG_FILTER_AVG | PNG_FILTER_PAETH);
    if (size.width == 1)
        filters &= ~unsigned(PNG_FILTER_SUB | PNG_FILTER_AVG | PNG_FILTER_PAETH);
    return filters;
}

// The size of the filtered rows, as libpng reckons it for the zlib header:
// more than any window when a row or the height reaches 32768.
size_t DataSize(PixelSize size, size_t rowBytes)
{
    return rowBytes < 32768 && size.height < 32768 ? (rowBytes + 1) * size_t(size.height)
                                                   : 0xffffffffu;
}

// As libpng does for a small picture: the window size in the zlib header of
// the first image data chunk lowered to the least that holds all the data.
void FitWindowToData(unsigned char* header, size_t dataSize)
{
    if (dataSize > 16384)
        return;
    unsigned cmf = header[0];
    if ((cmf & 0x0f) != 8 || (cmf & 0xf0) > 0x70)
        return;
    unsigned info = cmf >> 4;
    unsigned halfWindow = 1u << (info + 7);
    if (dataSize > halfWindow)
        return;
    do {
        halfWindow >>= 1;
        --info;
    } while (info > 0 && dataSize <= halfWindow);
    cmf = (cmf & 0x0f) | (info << 4);
    header[0] = static_cast<unsigned char>(cmf);
    unsigned flags = header[1] & 0xe0;
    flags += 0x1f - ((cmf << 8) + flags) % 0x1f;
    header[1] = static_cast<unsigned char>(flags);
}

}  // namespace

PngRowWriter::PngRowWriter(png_structp png, PixelSize size, int pixelBytes,
                           const PngCompression& compression)
    : m_png(png), m_rowBytes(static_cast<size_t>(size.width) * pixelBytes),
      m_pixelBytes(pixelBytes), m_filters(FiltersFor(size)), m_compression(compression),
      m_dataSize(DataSize(size, m_rowBytes)), m_zeros(m_rowBytes),
      m_chunk(compression.bufferSize)
{
    for (int f = 0; f < 5; ++f) {
        m_filtered[f].resize(m_rowBytes + 1);
        m_filtered[f][0] = static_cast<unsigned char>(f);
    }
}

PngRowWriter::~PngRowWriter()
{
    if (m_started)
        deflateEnd(&m_stream);
}

void PngRowWriter::Write(const unsigned char* row, const unsigned char* previous)
{
    if (!m_started) {
        // A filtered picture's rows compress best with zlib's filtered
        // strategy, libpng's default for them. libpng gives a small
        // picture a smaller window too, which changes only the header
        // (every match lies within the data): FitWindowToData writes it.
        if (deflateInit2(&m_stream, m_compression.level, Z_DEFLATED, 15, m_compression.memLevel,
                         m_compression.strategy >= 0 ? m_compression.strategy : Z_FILTERED) !=
            Z_OK)
            png_error(m_png, "zlib cannot compress with these settings");
        m_started = true;
        m_stream.next_out = m_chunk.data();
        m_stream.avail_out = static_cast<uInt>(m_chunk.size());
    }
    if (!previous)
        previous = m_zeros.data();
    unsigned char* rows[5];
    for (int f = 0; f < 5; ++f)
        rows[f] = m_filtered[f].data() + 1;
    const int filter = FilterRows(row, previous, m_rowBytes, m_pixelBytes, m_filters, rows);
    Compress(m_filtered[filter].data(), m_filtered[filter].size(), Z_NO_FLUSH);
}

void PngRowWriter::Finish()
{
    Compress(nullptr, 0, Z_FINISH);
    png_write_chunk(m_png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
}

// Feeds zlib and writes each chunk it fills, as libpng does.
void PngRowWriter::Compress(const unsigned char* data, size_t length, int flush)
{
    m_stream.next_in = const_cast<Bytef*>(data);
    m_stream.avail_in = static_cast<uInt>(length);
    for (;;) {
        const int status = deflate(&m_stream, flush);
        if (m_stream.avail_out == 0) {
            WriteChunk();
            if (status == Z_OK && flush != Z_NO_FLUSH)
                continue;
        }
        if (status == Z_OK && flush == Z_NO_FLUSH) {
            if (m_stream.avail_in == 0)
                return;
        } else if (status == Z_STREAM_END && flush == Z_FINISH) {
            if (m_stream.avail_out < m_chunk.size())
                WriteChunk();
            return;
        } else {
            png_error(m_png, "zlib could not compress the image data");
        }
    }
}

void PngRowWriter::WriteChunk()
{
    const size_t size = m_chunk.size() - m_stream.avail_out;
    if (!m_written)
        FitWindowToData(m_chunk.data(), m_dataSize);
    png_write_chunk(m_png, reinterpret_cast<png_const_bytep>("IDAT"), m_chunk.data(), size);
    m_written = true;
    m_stream.next_out = m_chunk.data();
    m_stream.avail_out = static_cast<uInt>(m_chunk.size());
}
