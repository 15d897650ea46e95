#include "batch/formats/png/png_row_filters.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TOSKAVEL_PNG_FILTER_SSE2 1
#endif

namespace {

constexpr int kFilters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                            PNG_FILTER_PAETH};

// The five filters' sums, as libpng adds them up (a byte of 128 or more
// counts as negative).
struct FilterSums {
    uint64_t of[5] = {};

    void AddScalar(const unsigned char* row, const unsigned char* previous, size_t from,
                   size_t to, int pixelBytes)
    {
        for (size_t x = from; x < to; ++x) {
            const int r = row[x];
            const int b = previous[x];
            const int a = x >= size_t(pixelBytes) ? row[x - pixelBytes] : 0;
            const int c = x >= size_t(pixelBytes) ? previous[x - pixelBytes] : 0;
            const int pa = std::abs(b - c);
            const int pb = std::abs(a - c);
            const int pc = std::abs(a + b - 2 * c);
            const int paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            const int predicted[5] = {0, a, b, (a + b) >> 1, paeth};
            for (int f = 0; f < 5; ++f) {
                const unsigned v = static_cast<unsigned char>(r - predicted[f]);
                of[f] += v < 128 ? v : 256 - v;
            }
        }
    }
};

#if defined(TOSKAVEL_PNG_FILTER_SSE2)
// Sixteen bytes of the absolute values of (row - predicted), read as signed,
// added into `sum` in two 64-bit lanes.
inline __m128i AddMagnitudes(__m128i sum, __m128i row, __m128i predicted)
{
    const __m128i d = _mm_sub_epi8(row, predicted);
    const __m128i magnitude = _mm_min_epu8(d, _mm_sub_epi8(_mm_setzero_si128(), d));
    return _mm_add_epi64(sum, _mm_sad_epu8(magnitude, _mm_setzero_si128()));
}

inline __m128i Abs16(__m128i x)
{
    return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x));
}

// Paeth's predictor of eight bytes in 16-bit lanes.
inline __m128i Paeth16(__m128i a, __m128i b, __m128i c)
{
    const __m128i bc = _mm_sub_epi16(b, c);
    const __m128i ac = _mm_sub_epi16(a, c);
    const __m128i pa = Abs16(bc);
    const __m128i pb = Abs16(ac);
    const __m128i pc = Abs16(_mm_add_epi16(ac, bc));
    // a where pa <= pb and pa <= pc; else b where pb <= pc; else c.
    const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
    const __m128i notB = _mm_cmpgt_epi16(pb, pc);
    const __m128i bOrC = _mm_or_si128(_mm_and_si128(notB, c), _mm_andnot_si128(notB, b));
    return _mm_or_si128(_mm_and_si128(notA, bOrC), _mm_andnot_si128(notA, a));
}

__m128i Load(const unsigned char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

uint64_t Total(__m128i sum)
{
    uint64_t lanes[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), sum);
    return lanes[0] + lanes[1];
}
#endif

// The filter libpng's heuristic picks for `row` below `previous`, as its flag.
int ChoosePngFilter(const unsigned char* row, const unsigned char* previous, size_t length,
                    int pixelBytes)
{
    FilterSums sums;
    const size_t first = std::min(length, size_t(pixelBytes));
    sums.AddScalar(row, previous, 0, first, pixelBytes);
    size_t x = first;
#if defined(TOSKAVEL_PNG_FILTER_SSE2)
    __m128i none = _mm_setzero_si128(), sub = none, up = none, average = none, paeth = none;
    const __m128i zero = _mm_setzero_si128();
    for (; x + 16 <= length; x += 16) {
        const __m128i r = Load(row + x);
        const __m128i a = Load(row + x - pixelBytes);
        const __m128i b = Load(previous + x);
        const __m128i c = Load(previous + x - pixelBytes);
        none = AddMagnitudes(none, r, zero);
        sub = AddMagnitudes(sub, r, a);
        up = AddMagnitudes(up, r, b);
        // The rounded-down mean: pavgb rounds up.
        const __m128i mean = _mm_sub_epi8(_mm_avg_epu8(a, b),
                                          _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
        average = AddMagnitudes(average, r, mean);
        const __m128i low = Paeth16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero),
                                    _mm_unpacklo_epi8(c, zero));
        const __m128i high = Paeth16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero),
                                     _mm_unpackhi_epi8(c, zero));
        paeth = AddMagnitudes(paeth, r, _mm_packus_epi16(low, high));
    }
    sums.of[0] += Total(none);
    sums.of[1] += Total(sub);
    sums.of[2] += Total(up);
    sums.of[3] += Total(average);
    sums.of[4] += Total(paeth);
#endif
    sums.AddScalar(row, previous, x, length, pixelBytes);
    int best = 0;
    for (int f = 1; f < 5; ++f)
        if (sums.of[f] < sums.of[best])
            best = f;
    return kFilters[best];
}

}  // namespace

void PngRowWriter::Write(const unsigned char* row, const unsigned char* previous)
{
    // Set once the writer has started, which it does on the first row with
    // all filters, so that it keeps the previous row for each of them.
    if (m_choose && previous)
        png_set_filter(m_png, PNG_FILTER_TYPE_BASE,
                       ChoosePngFilter(row, previous, m_rowBytes, m_pixelBytes));
    png_write_row(m_png, row);
}
