#include "batch/metadata/orientation.h"

wxImage TurnUpright(const wxImage& stored, int orientation)
{
    switch (orientation) {
    case 2:  // mirrored left to right
        return stored.Mirror(true);
    case 3:  // upside down
        return stored.Rotate180();
    case 4:  // mirrored top to bottom
        return stored.Mirror(false);
    case 5:  // mirrored along the main diagonal
        return stored.Rotate90(true).Mirror(true);
    case 6:  // lying on its left side: turn clockwise
        return stored.Rotate90(true);
    case 7:  // mirrored along the other diagonal
        return stored.Rotate90(false).Mirror(true);
    case 8:  // lying on its right side: turn anticlockwise
        return stored.Rotate90(false);
    default:
        return stored;
    }
}
