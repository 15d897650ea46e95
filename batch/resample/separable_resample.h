#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "batch/base/pixel_size.h"
#include "batch/resample/resampling_kernel.h"
#include "batch/resample/resampling_weights.h"

// Rescales a picture that comes a row at a time, top down: each old row is
// resampled across as it comes and added, by its weight, into the sum of
// every new row it has a part in; a new row is done when the last old row
// under it has come in. Holds one old row and the sums of the new rows
// under way (about seven when shrinking, whatever the factor), so that the
// whole-image, band-by-band and deep paths all make the same pixels in
// little memory. Samples are 8- or 16-bit, `channels` to a pixel (1 to 4),
// alpha last where there is one; colours are multiplied by their alpha
// before and divided by it after, and results rounded to the nearest value
// (halves to even) and held within the range.
// Shrinking the height, but for linear light, it goes the other way round
// where the old rows under one new row are at most kMostRowsDownFirst and
// take at most kMostBytesDownFirst: those rows are held, and each new row is
// made from them whole and then across, so that the pass across, the
// costlier, runs only for the new rows.
// A band of the new rows, from `first` up to (not including) `end`.
struct NewRows {
    size_t first = 0;
    size_t end = SIZE_MAX;  // past the last row: to the bottom
};

class SeparableResampler {
public:
    // Only the new rows of `band`, each exactly as when all are made: old
    // rows are then added from FirstOldRow() up to EndOldRow(), so that
    // bands can be made side by side.
    SeparableResampler(PixelSize from, PixelSize to, int channels, bool alpha,
                       const Resampling& resampling, DecodeScale decoded = {},
                       NewRows band = {});

    // The old rows the band's new rows are made of.
    long FirstOldRow() const { return m_firstOld; }
    long EndOldRow() const { return m_endOld; }

    // The next old row. Only while HasRow() is false: new rows are taken as
    // they are done.
    void Add(const uint8_t* row);
    void Add(const uint16_t* row);

    // Whether the next new row is done, and taking it (advancing).
    bool HasRow() const;
    void TakeRow(uint8_t* row);
    void TakeRow(uint16_t* row);

    // How many new rows' sums it holds at once, each of the new width, or
    // resampling down first, how many old rows: all the memory it takes
    // besides one old row.
    size_t RowsHeld() const { return m_downFirst ? static_cast<size_t>(m_down.taps) : m_slots; }

    // The most old rows held for resampling down first (enough for Lanczos
    // 3 down to a tenth), and the most they may take.
    static constexpr int kMostRowsDownFirst = 64;
    static constexpr size_t kMostBytesDownFirst = size_t{24} << 20;

private:
    template <typename Sample>
    void AddDownFirst(const Sample* row, float top);
    template <typename Sample>
    void TakeDownFirst(Sample* row, float top);
    template <typename Sample>
    void AddSamples(const Sample* row, float top);
    template <typename Sample>
    void TakeSamples(Sample* row, float top);
    // New pixels of four floats as samples, divided by their alpha.
    template <typename Sample>
    void Round(const float* pixel, Sample* row, float top) const;
    // Each new sample held no lower than the old ones under the kernel's
    // middle (see Resampling::linearLight).
    void HoldAcross(float* row) const;
    void HoldDown(size_t slot, float* row) const;
    void AddDownToSums(const float* row);
    float* Slot(std::vector<float>& rows, size_t newRow);

    int m_channels;
    bool m_alpha;
    bool m_linear;
    AxisWeights m_across;
    std::vector<float> m_acrossSpread;  // m_across's weights, each four times
    AxisWeights m_down;
    size_t m_oldWidth;
    size_t m_floats;            // of a new row, four to a pixel
    std::vector<float> m_old;   // the old row, four floats to a pixel
    std::vector<float> m_wide;  // the old row resampled across
    // The new rows under way, each in its slot (its number modulo their
    // count): their sums, and for the hold the least and most of the old
    // rows under their middle.
    size_t m_slots = 1;
    std::vector<float> m_sums;
    std::vector<float> m_least;
    std::vector<float> m_most;
    // Resampling down first: the last m_down.taps old rows, each in its
    // place (its number modulo their count), as three floats a pixel for
    // opaque colour (`m_packed`), else four; and the new row resampled down,
    // before it is resampled across.
    bool m_downFirst = false;
    bool m_packed = false;
    size_t m_heldStride = 0;
    std::vector<float> m_held;
    std::vector<const float*> m_rowsDown;
    std::vector<float> m_resampledDown;
    size_t m_end;  // past the band's last new row
    long m_firstOld = 0;
    long m_endOld = 0;
    int m_added = 0;       // the old rows come, counted from the top
    size_t m_started = 0;  // new rows whose first old row has come
    size_t m_taken = 0;
};
