#pragma once

#include <wx/string.h>

#include "tests/support/test_images.h"

// Pictures written a row at a time by libjpeg, libpng and libtiff, never held
// whole, so that tests can make files of any size: a ramp of red across, of
// green down, and a fine texture in blue that shows any shifted row or
// column.
Rgb BandPatternAt(long x, long y, long width, long height);

// Each returns false (the test should fail) when the file cannot be written.
bool WriteBandJpeg(const wxString& path, long width, long height, int quality = 85);
bool WriteBandPng(const wxString& path, long width, long height, bool alpha = false);
// Grey all over: a few hundred KB however large, as a decompression bomb is.
bool WriteFlatPng(const wxString& path, long width, long height);
// Tiles of 256 x 256, deflated.
bool WriteBandTiledTiff(const wxString& path, long width, long height);
