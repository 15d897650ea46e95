#pragma once

#include <tiffio.h>

// A field of the page libtiff is at, of type T, or its default, or
// `fallback` where it has neither.
template <typename T>
T Field(TIFF* tiff, ttag_t tag, T fallback)
{
    T value = fallback;
    return TIFFGetFieldDefaulted(tiff, tag, &value) == 1 ? value : fallback;
}
