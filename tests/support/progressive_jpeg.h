#pragma once

#include <wx/string.h>

// Writes a grey progressive JPEG of `width` x `height` in `scans` scans: its
// DC first, then its AC coefficients a band at a time, refined bit by bit
// once every band is sent, as far as it takes. Legal, and as slow to decode
// as the scans are many.
bool WriteProgressiveJpeg(const wxString& path, int width, int height, int scans);
