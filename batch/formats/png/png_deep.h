#pragma once

#include "batch/base/bytes.h"
#include "batch/base/deep_image.h"
#include "batch/formats/deep_read.h"

// The bits per sample its header states (1 to 16), or 0 for a file that
// does not start as a PNG does.
int PngSampleBits(const Bytes& file);

// Reads a PNG of 16 bits per sample (grey or RGB, with or without alpha; a
// transparent colour becomes alpha), through libpng. Any other PNG is
// NotDeep.
DeepRead ReadDeepPng(const Bytes& file, DeepImage& image);

// Writes 16 bits per sample, grey or RGB as the image is, with its alpha
// and its resolution.
bool WriteDeepPng(const DeepImage& image, Bytes& encoded);
