#pragma once

#include <cstdint>
#include <vector>

#include <wx/image.h>

#include "batch/base/pixel_size.h"

// Shrinks an image by averaging, for every new pixel, the box of old pixels it
// covers, exactly as the toolkit's high-quality rescale does (same boxes,
// colours weighted by alpha, results truncated), but several times faster:
// integer sums, one source row at a time. Both `width` and `height` must be
// smaller than the image's own.
wxImage AreaAverageDownscale(const wxImage& source, int width, int height);

// The source pixels [first, last] that make up one new pixel, along one side.
struct BoxSpan {
    int first;
    int last;
};

// The same average over a picture that comes a row at a time, top down, as
// 8-bit RGB or RGBA pixels: each new row is made as soon as the last row of
// its boxes has come in. Holds the sums of two rows of boxes, nothing more.
class RowAreaAverage {
public:
    // Both sides of `to` smaller than those of `from`.
    RowAreaAverage(PixelSize from, PixelSize to, bool alpha);

    // Takes the next source row. True when that completes a new row, which
    // Row() then holds until the next call.
    bool Add(const unsigned char* row);
    const unsigned char* Row() const { return m_output.data(); }

private:
    std::vector<BoxSpan> m_columns;
    std::vector<BoxSpan> m_rows;
    bool m_alpha;
    size_t m_sourceWidth;
    void AddTo(std::vector<uint32_t>& sums, const unsigned char* row, bool first);

    // The column sums of the current row of boxes, and of the next, which
    // may begin with the current one's last source row.
    std::vector<uint32_t> m_sums[2];
    int m_current = 0;
    std::vector<unsigned char> m_output;
    int m_sourceRow = 0;
    size_t m_outputRow = 0;
};
