#pragma once

#include <wx/image.h>

// Gives the output the resolution (dots per inch or per centimetre) that the
// source's loader recorded, since the toolkit's rescaling does not carry it
// over. `turnedSideways`: the pixels were turned a quarter, so the
// horizontal and vertical resolutions change places.
void KeepResolution(const wxImage& source, wxImage& output, bool turnedSideways);
