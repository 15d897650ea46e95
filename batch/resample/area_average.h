#pragma once

#include <wx/image.h>

// Shrinks an image by averaging, for every new pixel, the box of old pixels it
// covers, exactly as the toolkit's high-quality rescale does (same boxes,
// colours weighted by alpha, results truncated), but several times faster:
// integer sums, one source row at a time. Both `width` and `height` must be
// smaller than the image's own.
wxImage AreaAverageDownscale(const wxImage& source, int width, int height);
