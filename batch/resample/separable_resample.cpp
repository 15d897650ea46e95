/*
 * Turns a picture into a smaller or larger one, row by row. Old rows go in through Add, HasRow
 * tells when the next new row is complete, and TakeRow rounds it out; complete rows must be taken
 * before the next Add, as their places are used again. The constructor picks one of two routes.
 * Down first, old rows wait in a ring, and each new row is summed from them and then resampled
 * across. Otherwise each old row is resampled across at once and added to the sums of the new rows
 * it touches.
 */
#include "batch/resample/separable_resample.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "batch/resample/linear_light.h"
#include "batch/resample/resampling_passes.h"

namespace {

size_t RowFloats(long width)
{
    return 4 * static_cast<size_t>(width);
}

const float* LightOf(const uint8_t*)
{
    return LightOfEightBitValues();
}

const float* LightOf(const uint16_t*)
{
    return LightOfSixteenBitValues();
}

// An old row as four floats a pixel, the colours through `value` (the
// samples themselves, or their light) and multiplied by their alpha; a
// loop for each layout, as this runs for every sample of the picture.
template <int Channels, bool Alpha, typename Sample, typename Value>
void Widen(const Sample* row, size_t width, float top, const Value& value, float* pixel)
{
    constexpr int colours = Alpha ? Channels - 1 : Channels;
    const float toOpacity = 1 / top;
    for (size_t x = 0; x < width; ++x, row += Channels, pixel += 4) {
        // Colours are weighed by opacity so that a transparent pixel's colour does not bleed into
        // its neighbours: at 8 bits, colour 200 with alpha 51 is 200 * 0.2 = 40. Round divides it
        // out again.
        const float opacity = Alpha ? row[colours] * toOpacity : 1.0f;
        for (int c = 0; c < colours; ++c)
            pixel[c] = value(row[c]) * opacity;
        // Alpha itself stays on the scale of the samples, 0 to `top`, and channels the layout
        // lacks are zero.
        for (int c = colours; c < 4; ++c)
            pixel[c] = c < Channels ? static_cast<float>(row[c]) : 0.0f;
    }
}

template <typename Sample, typename Value>
void WidenAny(const Sample* row, size_t width, int channels, bool alpha, float top,
              const Value& value, float* pixel)
{
    // Grey, grey and alpha, colour, colour and alpha (see DeepImage).
    if (channels == 3 && !alpha)
        return Widen<3, false>(row, width, top, value, pixel);
    if (channels == 4 && alpha)
        return Widen<4, true>(row, width, top, value, pixel);
    if (channels == 1 && !alpha)
        return Widen<1, false>(row, width, top, value, pixel);
    if (channels == 2 && alpha)
        return Widen<2, true>(row, width, top, value, pixel);
    const int colours = alpha ? channels - 1 : channels;
    for (size_t x = 0; x < width; ++x, row += channels, pixel += 4) {
        const float opacity = alpha ? row[colours] / top : 1.0f;
        for (int c = 0; c < 4; ++c)
            pixel[c] = c < colours ? value(row[c]) * opacity
                       : c < channels ? static_cast<float>(row[c])
                                      : 0.0f;
    }
}

// The common layout, opaque 8-bit colour, a register at a time; false for
// any other.
bool WidenedAsColourBytes(const uint8_t* row, size_t width, int channels, bool alpha,
                          float* pixel)
{
    if (channels != 3 || alpha)
        return false;
    WidenColourBytes(row, width, pixel);
    return true;
}

// Lets AddSamples be written once for both sample types: 16-bit rows go on to WidenAny.
bool WidenedAsColourBytes(const uint16_t*, size_t, int, bool, float*)
{
    return false;
}

// How far below the least of the old samples under the kernel's middle a
// new one may go, as a share of their spread: what keeps a sinusoid whole
// while a dark edge barely rings.
constexpr float kGive = 0.018f;

float Held(float value, float least, float most)
{
    // Bounds from below alone; `most` just sets the spread. With 100 and 200 the floor is 100 -
    // 0.018 * 100 = 98.2, so 90 becomes 98.2 while 250 stays.
    return std::max(least - kGive * (most - least), value);
}

// The most new rows whose sums are under way at once: those whose runs of
// old rows overlap at some old row.
size_t MostUnderWay(const AxisWeights& down, int oldLength)
{
    // Both counts only move forward, which takes `first` to be ascending. For runs of 4 from 0, 2
    // and 4, old row 4 has started three and finished one, so two are under way. The result is at
    // least 1, as Slot divides by it.
    size_t most = 1, started = 0, done = 0;
    const size_t count = down.first.size();
    for (int row = 0; row < oldLength; ++row) {
        while (started < count && down.first[started] <= row)
            ++started;
        while (done < started && down.first[done] + down.taps <= row)
            ++done;
        most = std::max(most, started - done);
    }
    return most;
}

}  // namespace

// Members are initialised in the order the class declares them, not the order written here, so
// m_across must be declared before m_acrossSpread, m_down before m_end, and m_end before m_started
// and m_taken.
SeparableResampler::SeparableResampler(PixelSize from, PixelSize to, int channels, bool alpha,
                                       const Resampling& resampling, DecodeScale decoded,
                                       NewRows band)
    : m_channels(channels), m_alpha(alpha),
      m_linear(resampling.linearLight && resampling.kernel != ResamplingKernel::Nearest),
      m_across(WeightsAlong(resampling, static_cast<int>(from.width), static_cast<int>(to.width),
                            ExtentOf(static_cast<int>(from.width), decoded,
                                     decoded.picture.width))),
      m_acrossSpread(SpreadWeights(m_across)),
      m_down(WeightsAlong(resampling, static_cast<int>(from.height), static_cast<int>(to.height),
                          ExtentOf(static_cast<int>(from.height), decoded,
                                   decoded.picture.height))),
      m_oldWidth(static_cast<size_t>(from.width)), m_floats(RowFloats(to.width)), m_wide(m_floats),
      m_end(std::min(band.end, m_down.first.size())), m_started(std::min(band.first, m_end)),
      m_taken(m_started)
{
    // A band from the top takes the old rows from the top, as it always has.
    if (m_started < m_end) {
        m_firstOld = m_started == 0 ? 0 : m_down.first[m_started];
        m_endOld = m_down.first[m_end - 1] + m_down.taps;
    }
    // Old rows are counted from the top of the source, so for a later band the first row added
    // must be old row m_firstOld.
    m_added = static_cast<int>(m_firstOld);
    m_packed = channels == 3 && !alpha;
    // Three floats an old pixel and one more read past the last, or four;
    // and room for the pass down's floats at a time.
    const size_t floats = m_packed ? 3 * m_oldWidth + 1 : RowFloats(from.width);
    // Rounded up to whole blocks: 100 packed pixels are 301 floats, which become 320. ResampleDown
    // can then read and write full blocks within each held row.
    m_heldStride = (floats + kDownFloatsAtOnce - 1) / kDownFloatsAtOnce * kDownFloatsAtOnce;
    const size_t heldBytes = m_heldStride * sizeof(float) * static_cast<size_t>(m_down.taps);
    // Down first, the pass across runs once for each new row, not each old one, which pays when
    // there are fewer new rows. Linear light is left out, since this route neither looks up light
    // nor keeps the bounds HoldDown needs.
    m_downFirst = !m_linear && to.height < from.height && m_down.taps <= kMostRowsDownFirst &&
                  heldBytes <= kMostBytesDownFirst;
    if (m_downFirst) {
        // The zeros matter past the samples: AddDownFirst does not write the padding, but
        // ResampleDown reads it.
        m_held.assign(m_heldStride * static_cast<size_t>(m_down.taps), 0.0f);
        m_rowsDown.resize(static_cast<size_t>(m_down.taps));
        m_resampledDown.assign(m_heldStride, 0.0f);
        return;
    }
    m_old.assign(RowFloats(from.width), 0.0f);
    m_slots = MostUnderWay(m_down, static_cast<int>(from.height));
    m_sums.assign(m_floats * m_slots, 0.0f);
    // An empty m_least tells the later steps that there are no bounds to hold to.
    m_least.assign(m_down.lobeFirst.empty() ? 0 : m_floats * m_slots, 0.0f);
    m_most.assign(m_least.size(), 0.0f);
}

namespace {

void WidenPacked(const uint8_t* samples, size_t count, float* floats)
{
    WidenBytes(samples, count, floats);
}

void WidenPacked(const uint16_t* samples, size_t count, float* floats)
{
    std::copy_n(samples, count, floats);
}

}  // namespace

template <typename Sample>
void SeparableResampler::AddDownFirst(const Sample* row, float top)
{
    // A ring of the last `taps` old rows: with 4 taps, old row 6 goes to place 2, over old row 2.
    // A complete new row left untaken at the next Add would lose its first old row.
    float* held = m_held.data() + m_heldStride * static_cast<size_t>(m_added % m_down.taps);
    if (m_packed)
        WidenPacked(row, 3 * m_oldWidth, held);
    else
        WidenAny(row, m_oldWidth, m_channels, m_alpha, top,
                 [](Sample v) { return static_cast<float>(v); }, held);
    ++m_added;
}

template <typename Sample>
void SeparableResampler::TakeDownFirst(Sample* row, float top)
{
    const int first = m_down.first[m_taken];
    // Puts the ring back in the order of the old rows, as the weights expect: from old row 6 with
    // 4 taps, places 2, 3, 0, 1.
    for (int k = 0; k < m_down.taps; ++k)
        m_rowsDown[static_cast<size_t>(k)] =
            m_held.data() + m_heldStride * static_cast<size_t>((first + k) % m_down.taps);
    ResampleDown(m_rowsDown.data(), m_down.Of(m_taken), m_down.taps, m_heldStride,
                 m_resampledDown.data());
    ++m_taken;
    if (m_packed)
        ResampleAcrossPacked(m_resampledDown.data(), m_across, m_acrossSpread, m_wide.data());
    else
        ResampleAcross(m_resampledDown.data(), m_across, m_acrossSpread, m_wide.data());
    Round(m_wide.data(), row, top);
}

float* SeparableResampler::Slot(std::vector<float>& rows, size_t newRow)
{
    // New rows under way are neighbours and number at most m_slots, so the remainder gives each
    // its own place, provided complete rows are taken before more are added.
    return rows.data() + m_floats * (newRow % m_slots);
}

template <typename Sample>
void SeparableResampler::AddSamples(const Sample* row, float top)
{
    if (m_linear) {
        const float* light = LightOf(row);
        WidenAny(row, m_oldWidth, m_channels, m_alpha, top,
                 [light](Sample v) { return light[v]; }, m_old.data());
    } else if (!WidenedAsColourBytes(row, m_oldWidth, m_channels, m_alpha, m_old.data())) {
        WidenAny(row, m_oldWidth, m_channels, m_alpha, top,
                 [](Sample v) { return static_cast<float>(v); }, m_old.data());
    }
    ResampleAcross(m_old.data(), m_across, m_acrossSpread, m_wide.data());
    // Must come while m_old still holds this row, whose samples give the bounds.
    if (!m_across.lobeFirst.empty())
        HoldAcross(m_wide.data());
    AddDownToSums(m_wide.data());
    ++m_added;
}

void SeparableResampler::AddDownToSums(const float* row)
{
    const int at = m_added;
    // Several new rows may begin at one old row, as when enlarging. The place is cleared because
    // an earlier new row's sums may still be in it.
    for (; m_started < m_end && m_down.first[m_started] <= at; ++m_started)
        std::fill_n(Slot(m_sums, m_started), m_floats, 0.0f);
    for (size_t i = m_taken; i < m_started; ++i) {
        const int k = at - m_down.first[i];
        if (k >= m_down.taps)
            continue;  // done, not yet taken
        const float weight = m_down.Of(i)[k];
        // Runs shorter than the longest are padded with zero weights, which would cost a pass for
        // nothing.
        if (weight != 0)
            AddDown(row, weight, m_floats, Slot(m_sums, i));
        if (m_least.empty() || at < m_down.lobeFirst[i] || at > m_down.lobeLast[i])
            continue;
        float* least = Slot(m_least, i);
        float* most = Slot(m_most, i);
        if (at == m_down.lobeFirst[i]) {
            std::copy_n(row, m_floats, least);
            std::copy_n(row, m_floats, most);
            continue;
        }
        for (size_t x = 0; x < m_floats; ++x) {
            least[x] = std::min(least[x], row[x]);
            most[x] = std::max(most[x], row[x]);
        }
    }
}

void SeparableResampler::HoldAcross(float* row) const
{
    for (size_t x = 0; x < m_across.lobeFirst.size(); ++x, row += 4) {
        const float* from = m_old.data() + 4 * static_cast<size_t>(m_across.lobeFirst[x]);
        float least[4], most[4];
        for (int c = 0; c < 4; ++c)
            least[c] = most[c] = from[c];
        // Least and most are found for each channel on its own, with the pixel at lobeLast[x]
        // included.
        for (int k = m_across.lobeFirst[x] + 1; k <= m_across.lobeLast[x]; ++k) {
            from += 4;
            for (int c = 0; c < 4; ++c) {
                least[c] = std::min(least[c], from[c]);
                most[c] = std::max(most[c], from[c]);
            }
        }
        for (int c = 0; c < 4; ++c)
            row[c] = Held(row[c], least[c], most[c]);
    }
}

void SeparableResampler::HoldDown(size_t slot, float* row) const
{
    const float* least = m_least.data() + m_floats * slot;
    const float* most = m_most.data() + m_floats * slot;
    for (size_t x = 0; x < m_floats; ++x)
        row[x] = Held(row[x], least[x], most[x]);
}

void SeparableResampler::Add(const uint8_t* row)
{
    if (m_downFirst)
        return AddDownFirst(row, 255.0f);
    AddSamples(row, 255.0f);
}

void SeparableResampler::Add(const uint16_t* row)
{
    if (m_downFirst)
        return AddDownFirst(row, 65535.0f);
    AddSamples(row, 65535.0f);
}

bool SeparableResampler::HasRow() const
{
    // Old rows up to first + taps - 1 must be in: from 6 with 4 taps, m_added must reach 10. One
    // Add can complete several new rows, so this is to be asked again after each TakeRow.
    return m_taken < m_end && m_added >= m_down.first[m_taken] + m_down.taps;
}

template <typename Sample>
void SeparableResampler::TakeSamples(Sample* row, float top)
{
    float* sums = Slot(m_sums, m_taken);
    // Done before m_taken moves on, as the bounds share their place with this row's sums.
    if (!m_least.empty())
        HoldDown(m_taken % m_slots, sums);
    ++m_taken;
    Round(sums, row, top);
}

template <typename Sample>
void SeparableResampler::Round(const float* pixel, Sample* row, float top) const
{
    if constexpr (std::is_same_v<Sample, uint8_t>) {
        // The common case, opaque and on the stored values, a register at a time.
        if (!m_alpha && !m_linear)
            return PackToBytes(pixel, m_floats / 4, m_channels, row);
    }

    // To the nearest, halves to the even neighbour: whole-factor averages
    // fall on halves often enough that rounding them all up would brighten.
    const auto rounded = [top](float value) {
        return static_cast<Sample>(RoundedToNearest(std::min(top, std::max(0.0f, value))));
    };
    const int colours = m_alpha ? m_channels - 1 : m_channels;
    for (size_t x = 0; x < m_floats / 4; ++x, pixel += 4, row += m_channels) {
        float unmultiply = 1;
        if (m_alpha) {
            // Alpha that rounds to 0 makes the colours 0, which avoids dividing by zero or nearly
            // so. Otherwise the unrounded alpha divides: colour 40 at alpha 51 gives 40 * 255 / 51
            // = 200.
            const Sample alpha = rounded(pixel[colours]);
            row[colours] = alpha;
            unmultiply = alpha > 0 ? top / pixel[colours] : 0.0f;
        }
        for (int c = 0; c < colours; ++c) {
            const float value = pixel[c] * unmultiply;
            // Opacity comes out before light is turned back to a stored value, the reverse of the
            // order in which Widen put them in.
            row[c] = rounded(m_linear ? StoredValueOfLight(value, top) : value);
        }
    }
}

void SeparableResampler::TakeRow(uint8_t* row)
{
    // Neither route checks that the row is complete, so HasRow must have said so first.
    if (m_downFirst)
        return TakeDownFirst(row, 255.0f);
    TakeSamples(row, 255.0f);
}

void SeparableResampler::TakeRow(uint16_t* row)
{
    if (m_downFirst)
        return TakeDownFirst(row, 65535.0f);
    TakeSamples(row, 65535.0f);
}
