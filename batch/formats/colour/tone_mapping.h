#pragma once

#include <cstddef>

#include "batch/base/deep_image.h"

// Whether CICP numbers describe a high dynamic range: the PQ or HLG transfer.
bool IsHdr(const ColourDescription& colour);

// Maps 8-bit RGB pixels of a high dynamic range (PQ, or HLG shown on a
// display of 1000 cd/m²) in place to standard-range sRGB, in the manner of
// ITU-R BT.2408: the reference white of 203 cd/m² becomes sRGB's white, the
// light below most of it is kept as it is and what lies above is rolled
// off softly towards white, on the brightest of the three channels so that
// hues stay; then the primaries are converted (Little CMS). Returns false,
// leaving the pixels, for numbers it does not know.
bool ToneMapToSrgb(unsigned char* rgb, size_t pixels, const ColourDescription& colour);
