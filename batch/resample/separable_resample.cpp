#include "batch/resample/separable_resample.h"

#include <algorithm>
#include <cmath>

#include "batch/resample/resampling_passes.h"

namespace {

size_t RowFloats(long width)
{
    return 4 * static_cast<size_t>(width);
}

}  // namespace

SeparableResampler::SeparableResampler(PixelSize from, PixelSize to, int channels, bool alpha,
                                       ResamplingKernel kernel, DecodeScale decoded)
    : m_channels(channels), m_alpha(alpha),
      m_across(WeightsAlong(kernel, static_cast<int>(from.width), static_cast<int>(to.width),
                            ExtentOf(static_cast<int>(from.width), decoded,
                                     decoded.picture.width))),
      m_down(WeightsAlong(kernel, static_cast<int>(from.height), static_cast<int>(to.height),
                          ExtentOf(static_cast<int>(from.height), decoded,
                                   decoded.picture.height))),
      m_oldWidth(static_cast<size_t>(from.width)), m_old(RowFloats(from.width)),
      m_ring(RowFloats(to.width) * static_cast<size_t>(m_down.taps)),
      m_rows(static_cast<size_t>(m_down.taps)), m_new(RowFloats(to.width))
{
}

template <typename Sample>
void SeparableResampler::AddSamples(const Sample* row, float top)
{
    const int colours = m_alpha ? m_channels - 1 : m_channels;
    float* pixel = m_old.data();
    for (size_t x = 0; x < m_oldWidth; ++x, row += m_channels, pixel += 4) {
        const float opacity = m_alpha ? row[colours] / top : 1.0f;
        for (int c = 0; c < colours; ++c)
            pixel[c] = row[c] * opacity;
        for (int c = colours; c < 4; ++c)
            pixel[c] = c < m_channels ? row[c] : 0.0f;
    }
    const size_t floats = RowFloats(static_cast<long>(m_across.first.size()));
    ResampleAcross(m_old.data(), m_across,
                   m_ring.data() + floats * static_cast<size_t>(m_added % m_down.taps));
    ++m_added;
}

void SeparableResampler::Add(const uint8_t* row)
{
    AddSamples(row, 255.0f);
}

void SeparableResampler::Add(const uint16_t* row)
{
    AddSamples(row, 65535.0f);
}

bool SeparableResampler::HasRow() const
{
    return m_taken < m_down.first.size() && m_added >= m_down.first[m_taken] + m_down.taps;
}

template <typename Sample>
void SeparableResampler::TakeSamples(Sample* row, float top)
{
    const size_t floats = m_new.size();
    const int first = m_down.first[m_taken];
    for (int k = 0; k < m_down.taps; ++k)
        m_rows[static_cast<size_t>(k)] =
            m_ring.data() + floats * static_cast<size_t>((first + k) % m_down.taps);
    ResampleDown(m_rows.data(), m_down.Of(m_taken), m_down.taps, floats, m_new.data());
    ++m_taken;

    // To the nearest, halves to the even neighbour: whole-factor averages
    // fall on halves often enough that rounding them all up would brighten.
    const auto rounded = [top](float value) {
        return static_cast<Sample>(std::lrint(std::min(top, std::max(0.0f, value))));
    };
    const int colours = m_alpha ? m_channels - 1 : m_channels;
    const float* pixel = m_new.data();
    for (size_t x = 0; x < floats / 4; ++x, pixel += 4, row += m_channels) {
        if (!m_alpha) {
            for (int c = 0; c < colours; ++c)
                row[c] = rounded(pixel[c]);
            continue;
        }
        const Sample alpha = rounded(pixel[colours]);
        row[colours] = alpha;
        const float unmultiply = alpha > 0 ? top / pixel[colours] : 0.0f;
        for (int c = 0; c < colours; ++c)
            row[c] = rounded(pixel[c] * unmultiply);
    }
}

void SeparableResampler::TakeRow(uint8_t* row)
{
    TakeSamples(row, 255.0f);
}

void SeparableResampler::TakeRow(uint16_t* row)
{
    TakeSamples(row, 65535.0f);
}
