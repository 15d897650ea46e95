#pragma once

#include <optional>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "tests/support/test_images.h"

// One frame of a test animation: a rectangle of the canvas filled with one
// colour of the palette, shown for `delayCs` hundredths of a second.
struct GifFrameSpec {
    wxRect area;
    int colourIndex;
    int delayCs;
};

// Writes an animated GIF with giflib (the toolkit cannot write per-frame
// delays), with a global palette and, if given, a repeat count.
void WriteAnimatedGif(const wxString& path, wxSize canvas, const std::vector<Rgb>& palette,
                      const std::vector<GifFrameSpec>& frames, std::optional<int> loopCount);
