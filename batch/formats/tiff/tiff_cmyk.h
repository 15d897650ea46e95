#pragma once

#include <tiffio.h>

#include "batch/base/bytes.h"

// CMYK pages of 8-bit inks, read through their own CMYK profile: what their
// colours are only known by.

// Whether the page libtiff is at is CMYK that ReadCmykThroughProfile can
// take: 8-bit inks, stored contiguously, top row first, in strips, with a
// CMYK profile of its own. Its profile is then put in `profile`.
bool IsCmykWithProfile(TIFF* tiff, Bytes& profile);

// The page's `height` rows of `width` pixels converted through `profile`
// into 8-bit RGB at `rgb`; false, leaving what it did not reach, when libtiff
// cannot decode them.
bool ReadCmykThroughProfile(TIFF* tiff, const Bytes& profile, unsigned char* rgb,
                            uint32_t width, uint32_t height);
