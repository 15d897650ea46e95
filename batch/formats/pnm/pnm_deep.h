#pragma once

#include "batch/base/bytes.h"
#include "batch/base/deep_image.h"
#include "batch/formats/deep_read.h"

// Reads a grey or colour map of more than 8 bits (plain or raw); bitmaps
// and maps of at most 8 bits are NotDeep.
DeepRead ReadDeepPnm(const Bytes& file, DeepImage& image);

// Writes a raw grey map (P5) for a grey picture, else a raw colour map
// (P6), of the picture's own bits (largest value 2^bits - 1, two bytes a
// sample, most significant first); alpha is left out.
bool WriteDeepPnm(const DeepImage& image, Bytes& encoded);
