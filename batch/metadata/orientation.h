#pragma once

#include <wx/image.h>

// The EXIF orientation of a stored image: 1 is upright; 2 to 8 say how the
// stored pixels must be mirrored and turned to be seen upright.
constexpr int kUpright = 1;

// True for the orientations that ask for the stored pixels to be changed.
inline bool NeedsTurning(int orientation)
{
    return orientation >= 2 && orientation <= 8;
}

// True for the orientations that swap width and height.
inline bool TurnsSideways(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

// The image as it is meant to be seen. Values outside 2 to 8 leave it as it is.
wxImage TurnUpright(const wxImage& stored, int orientation);
