#pragma once

#include <cstdint>
#include <vector>

#include <wx/image.h>

#include "batch/base/pixel_size.h"

// How the pixels of a source stand for those of the picture. A reduced
// decode (libjpeg's at 1/2, 1/4 or 1/8) makes each pixel the average of a
// `scale` x `scale` block of the picture, whose own size is `picture` (the
// last blocks may be cut short; a decode cut to a shape stands for whole
// blocks). Its boxes are then those of the picture's own pixels, each
// decoded pixel weighted by how much of its block lies inside: the copy is
// all but that of a full decode, which counting whole decoded pixels,
// their block's edges off by up to half a block, is not (on fine sand, 37
// to 42 dB from it where this gives 47 and more).
struct DecodeScale {
    int scale = 1;
    PixelSize picture;
};

// Shrinks an image by averaging, for every new pixel, the box of old pixels it
// covers, exactly as the toolkit's high-quality rescale does (same boxes,
// colours weighted by alpha, results truncated), but several times faster:
// integer sums, one source row at a time. Both `width` and `height` must be
// smaller than the image's own.
wxImage AreaAverageDownscale(const wxImage& source, int width, int height,
                             DecodeScale decoded = {});

// The same for several sizes at once, each as AreaAverageDownscale makes
// it, in one pass over the source rather than one per size.
std::vector<wxImage> AreaAverageDownscales(const wxImage& source,
                                           const std::vector<PixelSize>& sizes,
                                           DecodeScale decoded = {});

// The source pixels [first, last] that make up one new pixel, along one side,
// and what each weighs: a reduced decode's end pixels may lie partly outside.
struct BoxSpan {
    int first;
    int last;
    uint32_t firstWeight = 1;
    uint32_t lastWeight = 1;
    uint32_t innerWeight = 1;

    uint32_t WeightOf(int i) const
    {
        return i == first ? firstWeight : i == last ? lastWeight : innerWeight;
    }
    uint32_t Total() const
    {
        return first == last ? firstWeight
                             : firstWeight + lastWeight + innerWeight * (last - first - 1);
    }
};

// The same average over a picture that comes a row at a time, top down, as
// 8-bit RGB or RGBA pixels: each new row is made as soon as the last row of
// its boxes has come in. Holds the sums of two rows of boxes, nothing more.
class RowAreaAverage {
public:
    // Both sides of `to` smaller than those of `from`.
    RowAreaAverage(PixelSize from, PixelSize to, bool alpha, DecodeScale decoded = {});

    // Takes the next source row. True when that completes a new row, which
    // Row() then holds until the next call.
    bool Add(const unsigned char* row);
    const unsigned char* Row() const { return m_output.data(); }

private:
    std::vector<BoxSpan> m_columns;
    std::vector<BoxSpan> m_rows;
    bool m_alpha;
    size_t m_sourceWidth;
    // An opaque full decode to exactly half its sides: each new row made
    // from the last source row, kept here, and the one that follows it.
    bool m_halves;
    std::vector<unsigned char> m_top;
    void AddTo(std::vector<uint32_t>& sums, const unsigned char* row, bool first,
               uint32_t weight);

    // The column sums of the current row of boxes, and of the next, which
    // may begin with the current one's last source row.
    std::vector<uint32_t> m_sums[2];
    int m_current = 0;
    std::vector<unsigned char> m_output;
    int m_sourceRow = 0;
    size_t m_outputRow = 0;
};
