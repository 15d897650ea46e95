#pragma once

#include <vector>

#include <wx/image.h>

#include "batch/base/pixel_size.h"
#include "batch/resample/resampling_kernel.h"
#include "batch/resample/resampling_weights.h"

// The image at each of `sizes`, as RescaledHighQualityToSizes makes them,
// but for less work: a size at most a third of a larger one in both
// directions is made from that larger copy rather than from the image (the
// same margin a reduced decode keeps, at which the kernel's marks hold).
// Sharpening, linear light, Nearest and Area always make every size from
// the image, where a copy of a copy would not match one made alone.
std::vector<wxImage> RescaledCascadingToSizes(const wxImage& image,
                                              const std::vector<PixelSize>& sizes,
                                              const Resampling& resampling,
                                              DecodeScale decoded = {});

// For each of `sizes`, the index of the size it is made from in
// RescaledCascadingToSizes, or -1 for the image itself.
std::vector<int> CascadeSources(const std::vector<PixelSize>& sizes, const Resampling& resampling);
