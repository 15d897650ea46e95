#pragma once

#include "batch/base/bytes.h"

// The bits per sample a JPEG's frame header declares (8 for nearly every
// JPEG; 12 or 16 for some medical, scientific and raw-camera ones, which the
// 8-bit libjpeg the toolkit uses cannot decode), or 0 when the bytes hold no
// frame header before their first scan.
int JpegSamplePrecision(const Bytes& file);
