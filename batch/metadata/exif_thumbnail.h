#pragma once

#include <wx/image.h>

#include "batch/base/bytes.h"

// A small JPEG of the picture, as EXIF keeps it for quick previews (at most
// 160 x 120, or 120 x 160 for an upright picture). Empty if it cannot be made.
Bytes MakeExifThumbnail(const wxImage& picture);
