#pragma once

#include <cstddef>
#include <vector>

#include "batch/resample/resampling_weights.h"

// The two passes eight floats at a time (AVX), for processors that have
// it, giving the very floats of the four-wide passes: two taps, or two
// pixels, to a register, with the sums taken in the same order. Built only
// for x86-64 outside Windows, whose compiler cannot align the stack slots
// such registers may spill to.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(_WIN32)
#define TOSKAVEL_EIGHT_WIDE_PASSES 1

// Whether this processor (and its system) runs the eight-wide passes.
bool EightWidePassesRun();

void ResampleAcrossEightWide(const float* oldRow, const AxisWeights& weights,
                             const std::vector<float>& spread, float* newRow);

void ResampleAcrossPackedEightWide(const float* oldRow, const AxisWeights& weights,
                                   const std::vector<float>& spread, float* newRow);

void ResampleDownEightWide(const float* const* rows, const float* weights, int taps,
                           size_t floats, float* newRow);

void AddDownEightWide(const float* row, float weight, size_t floats, float* sum);

#endif
