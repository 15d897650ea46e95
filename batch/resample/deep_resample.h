#pragma once

#include "batch/base/deep_image.h"
#include "batch/base/pixel_size.h"

// A picture of more than 8 bits at a new size, on its 16-bit samples, as
// RescaledHighQuality rescales 8-bit ones: shrinking in both directions
// averages the same boxes of old pixels as AreaAverageDownscale (rounded,
// not truncated); anything else is the same bicubic B-spline as the
// toolkit's. Colours are weighted by their alpha.
DeepImage RescaledDeep(const DeepImage& image, PixelSize size);
