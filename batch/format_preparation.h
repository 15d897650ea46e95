#pragma once

#include <wx/image.h>

// Brings a rescaled image into a shape its output format can store: a GIF
// needs a palette of at most 256 colours.
void PrepareForFormat(wxImage& image, wxBitmapType type);
