#pragma once

#include "batch/metadata/photo_metadata.h"

// Leaves out of the metadata what tells where a photo was taken and whose
// camera took it: every GPS tag, the maker notes, the camera body and lens
// serial numbers, the camera owner's name, the EXIF thumbnail (a small copy
// that may show what was cropped) and the place names (city, region,
// country, sublocation), in EXIF, XMP and IPTC alike. Everything else stays:
// size tags, orientation, colour profile, resolution, copyright, artist,
// dates, camera make and model, exposure.
void RemovePrivateDetails(PhotoMetadata& metadata);
