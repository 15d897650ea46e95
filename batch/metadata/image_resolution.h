#pragma once

#include <exiv2/exiv2.hpp>
#include <wx/image.h>

// Gives the output the resolution (dots per inch or per centimetre) that the
// source's loader recorded, since the toolkit's rescaling does not carry it
// over. `turnedSideways`: the pixels were turned a quarter, so the
// horizontal and vertical resolutions change places.
void KeepResolution(const wxImage& source, wxImage& output, bool turnedSideways);

// Sets the output's resolution to `dpi` dots per inch both ways, in the
// options that the writers of JPEG (JFIF), PNG (pHYs), TIFF and BMP store.
void SetDotsPerInch(wxImage& output, long dpi);

// The same in EXIF (XResolution, YResolution and ResolutionUnit), where
// WebP, AVIF, HEIC and JPEG XL copies carry it, and JPEG ones beside JFIF.
void SetExifDotsPerInch(Exiv2::ExifData& exif, long dpi);
