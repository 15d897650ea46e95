#pragma once

#include <wx/image.h>

// Readies an image for rescaling to a given output format. A mask becomes an
// alpha channel, so that the resampling averages colours by opacity and no
// blend of the mask colour is left at the edges. For a format that keeps no
// transparency, mask and alpha are dropped, so the colours are rescaled as
// they are stored and will be shown; except for JPEG, which a transparent
// image reaches only by conversion: there it is composed onto white.
void PrepareForRescale(wxImage& image, wxBitmapType outputType);

// Brings a rescaled image into a shape its output format can store: for a
// format with only a mask, pixels less than half opaque become the mask; a
// format of at most 256 colours gets a palette (with a mask colour of its
// own where pixels are transparent).
void PrepareForFormat(wxImage& image, wxBitmapType outputType);
