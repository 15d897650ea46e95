#pragma once

#include <cstddef>

#include "batch/resample/resampling_weights.h"

// The two passes of the separable resampler, on pixels of four floats
// (unused channels zero), vectorised where the processor allows.

// One row across: `weights.first.size()` new pixels from the old row.
void ResampleAcross(const float* oldRow, const AxisWeights& weights, float* newRow);

// One new row down: the sum of `taps` rows of `floats` floats, each by its
// weight.
void ResampleDown(const float* const* rows, const float* weights, int taps, size_t floats,
                  float* newRow);
