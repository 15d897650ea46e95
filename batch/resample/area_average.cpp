#include "batch/resample/area_average.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TOSKAVEL_AREA_AVERAGE_SSE2 1
#endif

namespace {

// The source pixels [first, last] that make up one new pixel. New pixel d
// covers old coordinates [d, d + 1) * old / new; an old pixel belongs to it
// when its centre lies inside (a centre on the far edge goes to the next).
using Span = BoxSpan;

std::vector<Span> Spans(int oldLength, int newLength)
{
    std::vector<Span> spans(newLength);
    int64_t v = 0;
    for (Span& span : spans) {
        span.first = static_cast<int>(v / newLength);
        v += oldLength;
        span.last = static_cast<int>(v % newLength != 0 ? v / newLength : v / newLength - 1);
    }
    return spans;
}

// The spans of a reduced decode `length` pixels long (see DecodeScale): the
// picture's own, each end pixel weighted by how much of its block lies
// inside, the others by the whole block.
std::vector<Span> ScaledSpans(int length, int newLength, int scale, long pictureLength)
{
    if (scale <= 1)
        return Spans(length, newLength);
    const int picture =
        static_cast<int>(std::min<long>(pictureLength, static_cast<long>(length) * scale));
    std::vector<Span> spans = Spans(picture, newLength);
    for (Span& span : spans) {
        const auto inside = [&](int block) {
            return static_cast<uint32_t>(std::min(span.last, block * scale + scale - 1) -
                                         std::max(span.first, block * scale) + 1);
        };
        const int first = span.first / scale;
        const int last = span.last / scale;
        span = {first, last, inside(first), inside(last), static_cast<uint32_t>(scale)};
    }
    return spans;
}

// Adds one source row, each sample `weight` times, to the column sums (the
// first row of a box sets them, which spares clearing them): red, green and
// blue for opaque images; for images with alpha, the colours weighted by
// alpha, then alpha. Plain loops over the row, which the compiler
// vectorises. Per column a sum stays below 2^32 for any box height within
// the size limits.
template <bool First>
void AddRow(const unsigned char* rgb, size_t width, uint32_t weight, uint32_t* sums)
{
    if (weight == 1) {
        for (size_t k = 0; k < 3 * width; ++k)
            sums[k] = (First ? 0 : sums[k]) + rgb[k];
        return;
    }
    for (size_t k = 0; k < 3 * width; ++k)
        sums[k] = (First ? 0 : sums[k]) + rgb[k] * weight;
}

// `step`: 3 for colours apart from their alpha, 4 for RGBA pixels.
template <bool First, int Step = 3>
void AddRowWeighted(const unsigned char* rgb, const unsigned char* alpha, size_t width,
                    uint32_t rowWeight, uint32_t* sums)
{
    if (rowWeight != 1) {
        for (size_t i = 0; i < width; ++i, rgb += Step, sums += 4) {
            const uint32_t weight = alpha[i * (Step == 3 ? 1 : 4)] * rowWeight;
            sums[0] = (First ? 0 : sums[0]) + rgb[0] * weight;
            sums[1] = (First ? 0 : sums[1]) + rgb[1] * weight;
            sums[2] = (First ? 0 : sums[2]) + rgb[2] * weight;
            sums[3] = (First ? 0 : sums[3]) + weight;
        }
        return;
    }
    for (size_t i = 0; i < width; ++i, rgb += Step, sums += 4) {
        const uint32_t weight = alpha[i * (Step == 3 ? 1 : 4)];
        sums[0] = (First ? 0 : sums[0]) + rgb[0] * weight;
        sums[1] = (First ? 0 : sums[1]) + rgb[1] * weight;
        sums[2] = (First ? 0 : sums[2]) + rgb[2] * weight;
        sums[3] = (First ? 0 : sums[3]) + weight;
    }
}

#ifdef TOSKAVEL_AREA_AVERAGE_SSE2
// The column sums of an opaque box whose rows weigh at most 257 in all, so
// that every sum fits 16 bits: a block of 32 columns is added up over all
// the box's rows in registers, eight sums to an instruction, and stored
// once, instead of 32-bit sums read and written for every row. `Weighted`:
// the rows are a reduced decode's, each multiplied by its weight; a full
// decode's all weigh 1.
constexpr uint32_t kMostWeightIn16Bits = 257;

template <bool Weighted>
void SumRowsIn16Bits(const unsigned char* firstRow, size_t stride, const Span& rows,
                     size_t samples, uint32_t* sums)
{
    const __m128i zero = _mm_setzero_si128();
    const int count = rows.last - rows.first + 1;
    // Each row's weight, the same for every block of columns.
    __m128i weights[kMostWeightIn16Bits];
    if (Weighted)
        for (int j = 0; j < count; ++j)
            weights[j] = _mm_set1_epi16(static_cast<short>(rows.WeightOf(rows.first + j)));
    size_t k = 0;
    for (; k + 32 <= samples; k += 32) {
        __m128i sum[4] = {zero, zero, zero, zero};
        const unsigned char* row = firstRow + k;
        for (int j = 0; j < count; ++j, row += stride) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16));
            const __m128i words[4] = {_mm_unpacklo_epi8(low, zero), _mm_unpackhi_epi8(low, zero),
                                      _mm_unpacklo_epi8(high, zero),
                                      _mm_unpackhi_epi8(high, zero)};
            for (int i = 0; i < 4; ++i)
                sum[i] = _mm_add_epi16(sum[i],
                                       Weighted ? _mm_mullo_epi16(words[i], weights[j]) : words[i]);
        }
        for (int i = 0; i < 4; ++i) {
            __m128i* out = reinterpret_cast<__m128i*>(sums + k + 8 * i);
            _mm_storeu_si128(out, _mm_unpacklo_epi16(sum[i], zero));
            _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(sum[i], zero));
        }
    }
    for (; k < samples; ++k) {
        uint32_t sum = 0;
        const unsigned char* sample = firstRow + k;
        for (int j = rows.first; j <= rows.last; ++j, sample += stride)
            sum += *sample * rows.WeightOf(j);
        sums[k] = sum;
    }
}
#endif

template <bool Alpha>
void AddRows(const wxImage& source, const Span& rows, uint32_t* sums)
{
    const size_t width = source.GetWidth();
#ifdef TOSKAVEL_AREA_AVERAGE_SSE2
    if (!Alpha && rows.Total() <= kMostWeightIn16Bits) {
        const unsigned char* first = source.GetData() + 3 * size_t(rows.first) * width;
        if (rows.Total() == uint32_t(rows.last - rows.first + 1))
            SumRowsIn16Bits<false>(first, 3 * width, rows, 3 * width, sums);
        else
            SumRowsIn16Bits<true>(first, 3 * width, rows, 3 * width, sums);
        return;
    }
#endif
    for (int j = rows.first; j <= rows.last; ++j) {
        const size_t offset = size_t(j) * width;
        const unsigned char* rgb = source.GetData() + 3 * offset;
        const uint32_t weight = rows.WeightOf(j);
        if (Alpha) {
            const unsigned char* alpha = source.GetAlpha() + offset;
            if (j == rows.first)
                AddRowWeighted<true>(rgb, alpha, width, weight, sums);
            else
                AddRowWeighted<false>(rgb, alpha, width, weight, sums);
        } else if (j == rows.first) {
            AddRow<true>(rgb, width, weight, sums);
        } else {
            AddRow<false>(rgb, width, weight, sums);
        }
    }
}

// The sums of one box: the column sums of its columns added up. Boxes one to
// four columns wide, nearly all in practice, get loops of a known length.
template <int Channels, int Width>
void AddColumnsOf(const uint32_t* s, uint64_t* box)
{
    for (int i = 0; i < Width; ++i, s += Channels)
        for (int c = 0; c < Channels; ++c)
            box[c] += s[c];
}

template <int Channels>
void AddColumns(const uint32_t* s, int width, uint64_t* box)
{
    switch (width) {
    case 1:
        return AddColumnsOf<Channels, 1>(s, box);
    case 2:
        return AddColumnsOf<Channels, 2>(s, box);
    case 3:
        return AddColumnsOf<Channels, 3>(s, box);
    case 4:
        return AddColumnsOf<Channels, 4>(s, box);
    default:
        for (int i = 0; i < width; ++i, s += Channels)
            for (int c = 0; c < Channels; ++c)
                box[c] += s[c];
    }
}

// The same for a reduced decode's box, each column by its weight.
template <int Channels>
void AddWeightedColumns(const uint32_t* s, const Span& span, uint64_t* box)
{
    for (int i = span.first; i <= span.last; ++i, s += Channels)
        for (int c = 0; c < Channels; ++c)
            box[c] += uint64_t(span.WeightOf(i)) * s[c];
}

// Exact truncating division by multiplication: a hardware division per
// channel would cost more than all the additions. With x < 2^24 and
// n < 2^16, x * ceil(2^40 / n) >> 40 is exactly x / n. Every x divided by n
// here is at most 255 * n, so below 2^24 whenever n is below 2^16.
class Divider {
public:
    explicit Divider(uint64_t n)
        : m_n(n), m_magic(n < (1u << 16) ? ((uint64_t(1) << 40) + n - 1) / n : 0)
    {
    }

    uint64_t operator()(uint64_t x) const { return m_magic ? (x * m_magic) >> 40 : x / m_n; }

private:
    uint64_t m_n;
    uint64_t m_magic;
};

// The divider of the last pixel count, made anew only when the count changes.
class CountDivider {
public:
    const Divider& For(uint64_t n)
    {
        if (n != m_n) {
            m_n = n;
            m_divider = Divider(n);
        }
        return m_divider;
    }

private:
    uint64_t m_n = 0;
    Divider m_divider{1};
};

// One new row from the column sums of its box of rows weighing `height`.
// `Step`: 3 for colours apart from their alpha, 4 for RGBA pixels
// (`outAlpha` then points into them). `Weighted`: the columns are those of
// a reduced decode, with weights; kept apart, as the plain boxes of a full
// decode are most of the work.
template <bool Alpha, int Step, bool Weighted>
void BoxRowOf(const uint32_t* columnSums, const std::vector<Span>& columns, uint64_t height,
              unsigned char* out, unsigned char* outAlpha)
{
    constexpr int channels = Alpha ? 4 : 3;
    constexpr int alphaStep = Step == 3 ? 1 : 4;
    CountDivider byCount;
    for (const Span& span : columns) {
        uint64_t box[channels] = {};
        const uint32_t* sums = columnSums + size_t(span.first) * channels;
        uint64_t width;
        if (Weighted) {
            AddWeightedColumns<channels>(sums, span, box);
            width = span.Total();
        } else {
            width = static_cast<uint64_t>(span.last - span.first + 1);
            AddColumns<channels>(sums, static_cast<int>(width), box);
        }
        const Divider& divide = byCount.For(height * width);
        // Truncating divisions, as the toolkit's rescale does.
        if (Alpha) {
            const uint64_t weight = box[3];
            if (weight) {
                const Divider byWeight(weight);
                for (int c = 0; c < 3; ++c)
                    out[c] = static_cast<unsigned char>(byWeight(box[c]));
            } else {
                out[0] = out[1] = out[2] = 0;
            }
            *outAlpha = static_cast<unsigned char>(divide(weight));
            outAlpha += alphaStep;
        } else {
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<unsigned char>(divide(box[c]));
        }
        out += Step;
    }
}

template <bool Alpha, int Step = 3>
void BoxRow(const uint32_t* columnSums, const std::vector<Span>& columns, uint64_t height,
            unsigned char* out, unsigned char* outAlpha)
{
    if (!columns.empty() && columns.front().innerWeight != 1)
        BoxRowOf<Alpha, Step, true>(columnSums, columns, height, out, outAlpha);
    else
        BoxRowOf<Alpha, Step, false>(columnSums, columns, height, out, outAlpha);
}

// Whether a picture is halved exactly: an opaque full decode to exactly half
// its sides, which HalveRow averages.
bool HalvesExactly(PixelSize from, PixelSize to, bool alpha, DecodeScale decoded)
{
    return decoded.scale <= 1 && !alpha && from.width == 2 * to.width &&
           from.height == 2 * to.height;
}

// One new row of an opaque picture halved exactly, from its two source
// rows: each pixel the truncated mean of its 2 x 2 box, as BoxRow makes it,
// without the column sums, which cost more than the means here.
void HalveRow(const unsigned char* top, const unsigned char* bottom, size_t newWidth,
              unsigned char* out)
{
    for (size_t i = 0; i < newWidth; ++i, top += 6, bottom += 6, out += 3)
        for (int c = 0; c < 3; ++c)
            out[c] = static_cast<unsigned char>(
                (unsigned(top[c]) + top[c + 3] + bottom[c] + bottom[c + 3]) >> 2);
}

// One size of several made in one pass: its boxes, its picture and how far
// it has got.
struct SizeInProgress {
    std::vector<Span> columns;
    std::vector<Span> rows;
    bool halves = false;  // an opaque full decode to exactly half its sides
    wxImage target;
    std::vector<uint32_t> columnSums;
    size_t nextRow = 0;
    unsigned char* out = nullptr;
    unsigned char* outAlpha = nullptr;
};

// Makes the rows of every size in the order of their first source row, so
// that the sizes go down the source together and each source row, read
// from memory for the first size that needs it, is still in the cache for
// the others: one pass over a large source instead of one per size.
template <bool Alpha>
void DownscaleTogether(const wxImage& source, std::vector<SizeInProgress>& sizes)
{
    constexpr int channels = Alpha ? 4 : 3;
    for (SizeInProgress& size : sizes) {
        if (!size.halves)
            size.columnSums.resize(size_t(source.GetWidth()) * channels);
        size.out = size.target.GetData();
        size.outAlpha = size.target.GetAlpha();
    }
    for (;;) {
        SizeInProgress* next = nullptr;
        for (SizeInProgress& size : sizes)
            if (size.nextRow < size.rows.size() &&
                (!next || size.rows[size.nextRow].first < next->rows[next->nextRow].first))
                next = &size;
        if (!next)
            return;
        const Span& rowSpan = next->rows[next->nextRow++];
        if (!Alpha && next->halves) {
            const size_t rowBytes = 3 * size_t(source.GetWidth());
            const unsigned char* top = source.GetData() + size_t(rowSpan.first) * rowBytes;
            HalveRow(top, top + rowBytes, next->columns.size(), next->out);
        } else {
            AddRows<Alpha>(source, rowSpan, next->columnSums.data());
            BoxRow<Alpha>(next->columnSums.data(), next->columns, rowSpan.Total(), next->out,
                          next->outAlpha);
        }
        next->out += 3 * next->columns.size();
        if (Alpha)
            next->outAlpha += next->columns.size();
    }
}

}  // namespace

std::vector<wxImage> AreaAverageDownscales(const wxImage& source,
                                           const std::vector<PixelSize>& sizes,
                                           DecodeScale decoded)
{
    std::vector<SizeInProgress> made(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        const int width = static_cast<int>(sizes[i].width);
        const int height = static_cast<int>(sizes[i].height);
        made[i].columns =
            ScaledSpans(source.GetWidth(), width, decoded.scale, decoded.picture.width);
        made[i].rows =
            ScaledSpans(source.GetHeight(), height, decoded.scale, decoded.picture.height);
        made[i].halves = HalvesExactly({source.GetWidth(), source.GetHeight()}, sizes[i],
                                       source.HasAlpha(), decoded);
        made[i].target.Create(width, height, false);
        if (source.HasAlpha())
            made[i].target.SetAlpha();
    }
    if (source.HasAlpha())
        DownscaleTogether<true>(source, made);
    else
        DownscaleTogether<false>(source, made);
    std::vector<wxImage> results;
    for (SizeInProgress& size : made) {
        if (source.HasMask())
            size.target.SetMaskColour(source.GetMaskRed(), source.GetMaskGreen(),
                                      source.GetMaskBlue());
        results.push_back(size.target);
    }
    return results;
}

wxImage AreaAverageDownscale(const wxImage& source, int width, int height, DecodeScale decoded)
{
    return AreaAverageDownscales(source, {PixelSize{width, height}}, decoded).front();
}

RowAreaAverage::RowAreaAverage(PixelSize from, PixelSize to, bool alpha, DecodeScale decoded)
    : m_columns(ScaledSpans(static_cast<int>(from.width), static_cast<int>(to.width),
                            decoded.scale, decoded.picture.width)),
      m_rows(ScaledSpans(static_cast<int>(from.height), static_cast<int>(to.height),
                         decoded.scale, decoded.picture.height)),
      m_alpha(alpha), m_sourceWidth(static_cast<size_t>(from.width)),
      m_halves(HalvesExactly(from, to, alpha, decoded)),
      m_sums{std::vector<uint32_t>(m_halves ? 0 : m_sourceWidth * (alpha ? 4 : 3)),
             std::vector<uint32_t>(m_halves ? 0 : m_sourceWidth * (alpha ? 4 : 3))},
      m_output(static_cast<size_t>(to.width) * (alpha ? 4 : 3))
{
}

void RowAreaAverage::AddTo(std::vector<uint32_t>& sums, const unsigned char* row, bool first,
                           uint32_t weight)
{
    if (m_alpha) {
        if (first)
            AddRowWeighted<true, 4>(row, row + 3, m_sourceWidth, weight, sums.data());
        else
            AddRowWeighted<false, 4>(row, row + 3, m_sourceWidth, weight, sums.data());
    } else if (first) {
        AddRow<true>(row, m_sourceWidth, weight, sums.data());
    } else {
        AddRow<false>(row, m_sourceWidth, weight, sums.data());
    }
}

bool RowAreaAverage::Add(const unsigned char* row)
{
    if (m_halves) {
        if (m_sourceRow++ % 2 == 0) {
            m_top.assign(row, row + 3 * m_sourceWidth);
            return false;
        }
        HalveRow(m_top.data(), row, m_columns.size(), m_output.data());
        ++m_outputRow;
        return true;
    }
    const int at = m_sourceRow++;
    const Span& span = m_rows[m_outputRow];
    AddTo(m_sums[m_current], row, at == span.first, span.WeightOf(at));
    // The boxes of two new rows may share a source row: the next one's sums
    // start with it.
    const bool shared = m_outputRow + 1 < m_rows.size() && at >= m_rows[m_outputRow + 1].first;
    if (shared) {
        const Span& next = m_rows[m_outputRow + 1];
        AddTo(m_sums[1 - m_current], row, at == next.first, next.WeightOf(at));
    }
    if (at != span.last)
        return false;
    const uint64_t height = span.Total();
    const uint32_t* sums = m_sums[m_current].data();
    if (m_alpha)
        BoxRow<true, 4>(sums, m_columns, height, m_output.data(), m_output.data() + 3);
    else
        BoxRow<false>(sums, m_columns, height, m_output.data(), nullptr);
    m_current = 1 - m_current;
    ++m_outputRow;
    return true;
}
