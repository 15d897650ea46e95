#pragma once

#include "batch/base/bytes.h"
#include "batch/base/deep_image.h"
#include "batch/formats/deep_read.h"

// Reads a TIFF of one page of 16-bit unsigned samples, grey or RGB, with or
// without alpha (divided out of the colours where it is stored associated),
// in strips or tiles, stored upright. Any other TIFF is NotDeep.
DeepRead ReadDeepTiff(const Bytes& file, DeepImage& image);

// Writes one page of 16-bit samples (grey or RGB, alpha as an unassociated
// extra sample), compressed as a TIFF source was where that holds 16-bit
// samples, else with LZW (and, for LZW and Deflate, the horizontal
// predictor), with the resolution.
bool WriteDeepTiff(const DeepImage& image, Bytes& encoded);
