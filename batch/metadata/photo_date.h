#pragma once

#include <exiv2/exiv2.hpp>
#include <wx/datetime.h>

// When the photo was taken, as its EXIF says (DateTimeOriginal, in the
// camera's local time); invalid when it does not say, or says nothing that
// reads as a date.
wxDateTime PhotoTakenDate(const Exiv2::ExifData& exif);
