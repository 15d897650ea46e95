#pragma once

#include <cstddef>

#include "batch/base/bytes.h"
#include "batch/formats/colour/lcms_handles.h"

// Pixel conversions through Little CMS, all into sRGB, relative
// colorimetric with black-point compensation (what a colour-managed viewer
// shows of colours sRGB holds; those beyond it are clipped).

// Converts 8-bit RGB pixels in place from the RGB profile `from`. Returns
// false, leaving them as they are, when `from` is not an RGB profile.
bool ConvertRgbToSrgb(unsigned char* rgb, size_t pixels, const Bytes& from);

// The same conversion made once for many rows, of 8-bit RGB or RGBA
// pixels (the alpha left as it is). False when `from` is not an RGB profile.
class RgbRowsToSrgb {
public:
    RgbRowsToSrgb(const Bytes& from, bool alpha);
    explicit operator bool() const { return m_transform != nullptr; }
    void Convert(unsigned char* pixels, size_t count) const;

private:
    LcmsTransform m_transform;
    size_t m_pixelBytes;
};

// A conversion of 8-bit CMYK pixels through a CMYK profile into RGB ones, as
// a plain handle, for code that libjpeg's errors jump through (which must
// hold nothing with a destructor). `inverted` for the inverted samples
// Adobe's JPEGs store. Null when `profile` is not a CMYK profile.
using CmykConversion = void*;
CmykConversion OpenCmykConversion(const unsigned char* profile, size_t size, bool inverted);
void ConvertCmyk(CmykConversion conversion, const unsigned char* cmyk, unsigned char* rgb,
                 size_t pixels);
void CloseCmykConversion(CmykConversion conversion);
