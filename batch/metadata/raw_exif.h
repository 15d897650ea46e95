#pragma once

#include <exiv2/exiv2.hpp>

// The EXIF of a camera's RAW file as a copy made from it carries it: the
// tags about the photo (when, with what, where, by whom) without those
// about how the file stores its sensor's data and previews (its first
// directory's layout tags, the directories of its other images, the
// maker's notes, which point into the file itself).
Exiv2::ExifData PhotoExifOfRaw(const Exiv2::ExifData& exif);
