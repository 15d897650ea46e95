#pragma once

#include <wx/image.h>

// Gives an image what a GIF can store: a palette of at most 256 colours that
// holds every pixel's colour exactly, and, where the image has transparent
// pixels (alpha below half), a mask colour of its own that no visible pixel
// shares. An image with few enough colours keeps them exactly; others are
// quantized.
void ReduceToGifPalette(wxImage& image);
