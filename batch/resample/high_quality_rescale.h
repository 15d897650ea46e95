#pragma once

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
