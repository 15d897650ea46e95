#pragma once

#include <wx/image.h>

#include "batch/base/pixel_size.h"

// The colour a padded copy's border is filled with.
struct PadColour {
    unsigned char red = 255;
    unsigned char green = 255;
    unsigned char blue = 255;
};

// What fills the border of a padded copy.
struct PadBackground {
    // False: the rule of the output format, transparent where it keeps
    // alpha and white elsewhere.
    bool chosen = false;
    PadColour colour;  // when chosen
};

// `image` in the middle of a picture of `canvas` (at least as large on
// both sides), the border filled with `colour`, or left transparent. The
// odd pixel of the border goes to the right or bottom, as a cut's does.
wxImage PadAroundCentre(const wxImage& image, PixelSize canvas, PadColour colour,
                        bool transparent);
