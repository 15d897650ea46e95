#pragma once

#include <cstddef>

#include "batch/resample/resampling_weights.h"

// The two passes of the separable resampler, on pixels of four floats
// (unused channels zero), vectorised where the processor allows.

// One row across: `weights.first.size()` new pixels from the old row.
void ResampleAcross(const float* oldRow, const AxisWeights& weights, float* newRow);

// To the nearest whole number, halves to even, without a library call.
int RoundedToNearest(float value);

// One old row's share in a new row down: `floats` floats of `row` times
// `weight` added to `sum`.
void AddDown(const float* row, float weight, size_t floats, float* sum);
