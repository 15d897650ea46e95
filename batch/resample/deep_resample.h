#pragma once

#include "batch/base/deep_image.h"
#include "batch/base/pixel_size.h"
#include "batch/resample/resampling_kernel.h"

// A picture of more than 8 bits at a new size, on its 16-bit samples,
// through the same separable resampler as 8-bit ones. Colours are weighted
// by their alpha.
DeepImage RescaledDeep(const DeepImage& image, PixelSize size, const Resampling& resampling);
