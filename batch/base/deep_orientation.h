#pragma once

#include "batch/base/deep_image.h"

// A picture of more than 8 bits as it is meant to be seen, by its EXIF
// orientation (1 upright; 2 to 8 say how the stored pixels are mirrored
// and turned), as TurnUpright turns 8-bit ones. Values outside 2 to 8
// leave it as it is.
DeepImage TurnedUpright(const DeepImage& stored, int orientation);
