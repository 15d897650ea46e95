#pragma once

#include <vector>

#include <wx/image.h>

#include "batch/base/pixel_size.h"
#include "batch/resample/area_average.h"

// The image at the new size in the toolkit's high quality: shrinking in
// both directions averages the box of old pixels under each new pixel
// (through the faster integer box average when `fast`, with the same
// result), anything else is bicubic. A cursor's hot spot moves with it.
// `decoded` tells how a reduced decode's pixels stand for the picture's.
wxImage RescaledHighQuality(const wxImage& image, PixelSize size, bool fast,
                            DecodeScale decoded = {});

// The image at each of `sizes`, each as RescaledHighQuality makes it, the
// box averages all made in one pass over the image.
std::vector<wxImage> RescaledHighQualityToSizes(const wxImage& image,
                                                const std::vector<PixelSize>& sizes, bool fast,
                                                DecodeScale decoded = {});
