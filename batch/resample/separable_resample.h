#pragma once

#include <cstdint>
#include <vector>

#include "batch/base/pixel_size.h"
#include "batch/resample/resampling_kernel.h"
#include "batch/resample/resampling_weights.h"

// Rescales a picture that comes a row at a time, top down: each old row is
// resampled across as it comes, and each new row made down as soon as the
// last old row under it has come in. Holds one old row and as many new-width
// rows as one new row is made of, nothing more, so that the whole-image,
// band-by-band and deep paths all make the same pixels. Samples are 8- or
// 16-bit, `channels` to a pixel (1 to 4), alpha last where there is one;
// colours are multiplied by their alpha before and divided by it after, and
// results rounded to the nearest value (halves to even) and held within the
// range.
class SeparableResampler {
public:
    SeparableResampler(PixelSize from, PixelSize to, int channels, bool alpha,
                       ResamplingKernel kernel, DecodeScale decoded = {});

    // The next old row. Only while HasRow() is false: new rows are taken as
    // they are ready.
    void Add(const uint8_t* row);
    void Add(const uint16_t* row);

    // Whether the next new row can be made, and making it (advancing).
    bool HasRow() const;
    void TakeRow(uint8_t* row);
    void TakeRow(uint16_t* row);

private:
    template <typename Sample>
    void AddSamples(const Sample* row, float top);
    template <typename Sample>
    void TakeSamples(Sample* row, float top);

    int m_channels;
    bool m_alpha;
    AxisWeights m_across;
    AxisWeights m_down;
    size_t m_oldWidth;
    std::vector<float> m_old;   // the old row, four floats to a pixel
    std::vector<float> m_ring;  // the last m_down.taps rows resampled across
    std::vector<const float*> m_rows;
    std::vector<float> m_new;
    int m_added = 0;
    size_t m_taken = 0;
};
