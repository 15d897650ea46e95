#pragma once

#include <wx/image.h>

#include "batch/base/pixel_size.h"

// The largest part of `image` with the proportions of `shape`, cut around
// the centre (see CutToShape); the image itself when it has them already.
wxImage CutAroundCentre(const wxImage& image, PixelSize shape);
