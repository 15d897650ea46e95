#include "batch/resample/area_average.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The source pixels [first, last] that make up one new pixel. New pixel d
// covers old coordinates [d, d + 1) * old / new; an old pixel belongs to it
// when its centre lies inside (a centre on the far edge goes to the next).
struct Span {
    int first;
    int last;
};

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

// Adds one source row to the column sums: red, green and blue for opaque
// images; for images with alpha, the colours weighted by alpha, then alpha.
// A plain loop over the row, which the compiler vectorises. Per column a sum
// stays below 2^32 for any box height within the size limits.
void AddRow(const unsigned char* rgb, size_t width, uint32_t* sums)
{
    for (size_t k = 0; k < 3 * width; ++k)
        sums[k] += rgb[k];
}

void AddRowWeighted(const unsigned char* rgb, const unsigned char* alpha, size_t width,
                    uint32_t* sums)
{
    for (size_t i = 0; i < width; ++i, rgb += 3, sums += 4) {
        const uint32_t weight = alpha[i];
        sums[0] += rgb[0] * weight;
        sums[1] += rgb[1] * weight;
        sums[2] += rgb[2] * weight;
        sums[3] += weight;
    }
}

// Exact truncating division by the pixel count of a box, by multiplication:
// a hardware division per channel would cost more than all the additions.
// With x < 2^24 and n < 2^16, x * ceil(2^40 / n) >> 40 is exactly x / n.
class CountDivider {
public:
    uint64_t operator()(uint64_t x, uint64_t n)
    {
        if (n != m_n) {
            m_n = n;
            m_magic = ((uint64_t(1) << 40) + n - 1) / n;
        }
        return (n < (1u << 16) && x < (1u << 24)) ? (x * m_magic) >> 40 : x / n;
    }

private:
    uint64_t m_n = 0;
    uint64_t m_magic = 0;
};

template <bool Alpha>
void Downscale(const wxImage& source, const std::vector<Span>& columns,
               const std::vector<Span>& rows, wxImage& target)
{
    const size_t sourceWidth = source.GetWidth();
    constexpr int channels = Alpha ? 4 : 3;
    const unsigned char* rgb = source.GetData();
    const unsigned char* alpha = source.GetAlpha();
    unsigned char* out = target.GetData();
    unsigned char* outAlpha = target.GetAlpha();

    std::vector<uint32_t> columnSums(sourceWidth * channels);
    for (const Span& rowSpan : rows) {
        std::fill(columnSums.begin(), columnSums.end(), 0);
        for (int j = rowSpan.first; j <= rowSpan.last; ++j) {
            const size_t offset = size_t(j) * sourceWidth;
            if (Alpha)
                AddRowWeighted(rgb + 3 * offset, alpha + offset, sourceWidth, columnSums.data());
            else
                AddRow(rgb + 3 * offset, sourceWidth, columnSums.data());
        }
        const uint64_t height = rowSpan.last - rowSpan.first + 1;
        CountDivider divide;
        for (const Span& span : columns) {
            uint64_t box[channels] = {};
            const uint32_t* s = columnSums.data() + size_t(span.first) * channels;
            for (int i = span.first; i <= span.last; ++i, s += channels)
                for (int c = 0; c < channels; ++c)
                    box[c] += s[c];
            const uint64_t count = height * (span.last - span.first + 1);
            // Truncating divisions, as the toolkit's rescale does.
            if (Alpha) {
                const uint64_t weight = box[3];
                for (int c = 0; c < 3; ++c)
                    *out++ = weight ? static_cast<unsigned char>(box[c] / weight) : 0;
                *outAlpha++ = static_cast<unsigned char>(divide(weight, count));
            } else {
                for (int c = 0; c < 3; ++c)
                    *out++ = static_cast<unsigned char>(divide(box[c], count));
            }
        }
    }
}

}  // namespace

wxImage AreaAverageDownscale(const wxImage& source, int width, int height)
{
    const std::vector<Span> columns = Spans(source.GetWidth(), width);
    const std::vector<Span> rows = Spans(source.GetHeight(), height);

    wxImage result(width, height, false);
    if (source.HasAlpha()) {
        result.SetAlpha();
        Downscale<true>(source, columns, rows, result);
    } else {
        Downscale<false>(source, columns, rows, result);
    }
    if (source.HasMask())
        result.SetMaskColour(source.GetMaskRed(), source.GetMaskGreen(), source.GetMaskBlue());
    return result;
}
