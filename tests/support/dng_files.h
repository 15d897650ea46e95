#pragma once

#include <string>

#include <wx/string.h>

// What a made DNG holds: a camera's sensor data (a red, green and blue
// mosaic, RGGB, 16 bits) of a picture whose left half is bright and right
// half dark, both grey once white-balanced as shot (the sensor's red and
// blue read weaker, as a camera's do).
struct DngShape {
    int width = 64;   // as stored, before the orientation
    int height = 48;
    int orientation = 1;     // EXIF's
    std::string dateTaken;   // EXIF's DateTimeOriginal, "YYYY:MM:DD hh:mm:ss"; none if empty
    // The sides its header claims instead (a bomb: its data is for the
    // sides above), 0 for the true ones. Such a file declares its data
    // compressed, as a true file of those sides would have it.
    int claimedSide = 0;
};

// Writes the DNG to `path`; fails the test if it cannot.
void WriteDng(const wxString& path, const DngShape& shape);
