#pragma once

#include <cstddef>

// The rows of a grey copy made from RGB or RGBA rows (`alpha`) of a grey
// picture: the first of each pixel's three colours, which are alike, and
// its alpha after it.
inline void TakeGrey(const unsigned char* rows, size_t pixels, bool alpha, unsigned char* grey)
{
    const size_t step = alpha ? 4 : 3;
    for (size_t i = 0; i < pixels; ++i, rows += step) {
        *grey++ = rows[0];
        if (alpha)
            *grey++ = rows[3];
    }
}
