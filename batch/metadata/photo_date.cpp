#include "batch/metadata/photo_date.h"

wxDateTime PhotoTakenDate(const Exiv2::ExifData& exif)
{
    const auto it = exif.findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal"));
    if (it == exif.end())
        return wxDateTime();
    wxDateTime taken;
    wxString::const_iterator end;
    const wxString text = wxString::FromUTF8(it->toString().c_str());
    // "YYYY:MM:DD HH:MM:SS", taken as local time: the camera knows no zone.
    if (!taken.ParseFormat(text, "%Y:%m:%d %H:%M:%S", &end))
        return wxDateTime();
    return taken;
}
