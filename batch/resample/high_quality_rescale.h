#pragma once

#include <vector>

#include <wx/image.h>

#include "batch/base/pixel_size.h"
#include "batch/resample/resampling_kernel.h"
#include "batch/resample/resampling_weights.h"

// The image at the new size, through the separable resampler, shrinking or
// enlarging; a cursor's hot spot moves with it.
// `decoded` tells how a reduced decode's pixels stand for the picture's.
wxImage RescaledHighQuality(const wxImage& image, PixelSize size, const Resampling& resampling,
                            DecodeScale decoded = {});

// The image at each of `sizes`, each as RescaledHighQuality makes it, all
// made in one pass over the image.
std::vector<wxImage> RescaledHighQualityToSizes(const wxImage& image,
                                                const std::vector<PixelSize>& sizes,
                                                const Resampling& resampling,
                                                DecodeScale decoded = {});
