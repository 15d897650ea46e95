#pragma once

#include <cstddef>

// CMYK as Adobe stores it, inverted, taken to RGB as the toolkit does.
inline void CmykToRgb(const unsigned char* cmyk, unsigned char* rgb, size_t width)
{
    for (size_t x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const int k = 255 - cmyk[3];
        const int k2 = cmyk[3];
        for (int c = 0; c < 3; ++c) {
            const int value = k + k2 * (255 - cmyk[c]) / 255;
            rgb[c] = static_cast<unsigned char>(value > 255 ? 0 : 255 - value);
        }
    }
}
