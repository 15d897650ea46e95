#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "batch/resample/resampling_weights.h"

// The two passes of the separable resampler, on pixels of four floats
// (unused channels zero), vectorised where the processor allows.
// `floats` is always a whole number of pixels.

// The weights across as ResampleAcross takes them: each one four times
// over, as a whole register, so that no tap spends an instruction spreading
// its weight.
std::vector<float> SpreadWeights(const AxisWeights& weights);

// One row across: `weights.first.size()` new pixels from the old row, with
// `spread` made from those weights; eight floats at a time where the
// processor can (see resampling_passes_eight_wide.h), else four.
void ResampleAcross(const float* oldRow, const AxisWeights& weights,
                    const std::vector<float>& spread, float* newRow);
void ResampleAcrossFourWide(const float* oldRow, const AxisWeights& weights,
                            const std::vector<float>& spread, float* newRow);

// The same across a row of three floats a pixel (opaque colour, as
// ResampleDown makes it), followed by one more float, read past its end: the
// fourth channel of each new pixel is then left undefined.
void ResampleAcrossPacked(const float* oldRow, const AxisWeights& weights,
                          const std::vector<float>& spread, float* newRow);
void ResampleAcrossPackedFourWide(const float* oldRow, const AxisWeights& weights,
                                  const std::vector<float>& spread, float* newRow);

// One new row down from the `taps` old rows under it, whole: `floats`
// floats, each the sum of the rows' by `weights`, taken in the rows' order
// (so that every width of register gives the same floats). The rows may be
// read up to the next multiple of kDownFloatsAtOnce floats, and so much
// written.
constexpr size_t kDownFloatsAtOnce = 32;
void ResampleDown(const float* const* rows, const float* weights, int taps, size_t floats,
                  float* newRow);
void ResampleDownFourWide(const float* const* rows, const float* weights, int taps,
                          size_t floats, float* newRow);

// `count` bytes as as many floats.
void WidenBytes(const uint8_t* bytes, size_t count, float* floats);

// To the nearest whole number, halves to even, without a library call.
int RoundedToNearest(float value);

// An opaque 8-bit RGB row, `width` pixels, as four floats a pixel (the
// samples themselves, the fourth zero).
void WidenColourBytes(const uint8_t* row, size_t width, float* pixel);

// `pixels` pixels of four floats as 8-bit samples, `channels` to a pixel
// (the first ones of each four): each held within 0 to 255 and rounded as
// RoundedToNearest does.
void PackToBytes(const float* pixel, size_t pixels, int channels, uint8_t* row);

// One old row's share in a new row down: `floats` floats of `row` times
// `weight` added to `sum`.
void AddDown(const float* row, float weight, size_t floats, float* sum);
void AddDownFourWide(const float* row, float weight, size_t floats, float* sum);
