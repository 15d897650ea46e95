#pragma once

#include "batch/base/deep_image.h"

// A picture of more than 8 bits as it is meant to be seen, as TurnUpright
// turns 8-bit ones (see orientation.h). Values outside 2 to 8 leave it as
// it is.
DeepImage TurnedUpright(const DeepImage& stored, int orientation);
