#pragma once

#include <wx/image.h>

// Whether files of this type are written at a quality from 1 to 100 that
// trades their size for fidelity (wxIMAGE_OPTION_QUALITY): JPEG, WebP,
// AVIF, HEIC and JPEG XL.
bool HasQualityScale(wxBitmapType type);

// The quality such a file is written at when none is asked for.
int DefaultQualityOf(wxBitmapType type);
