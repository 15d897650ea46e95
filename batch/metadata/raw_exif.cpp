#include "batch/metadata/raw_exif.h"

namespace {

// The tags of the first directory that describe the photo, not the file's
// storage of it.
const char* const kPhotoImageTags[] = {
    "ImageDescription", "Make",     "Model",     "Orientation", "Software",
    "DateTime",         "Artist",   "Copyright", "XResolution", "YResolution",
    "ResolutionUnit",   "Rating",   "RatingPercent",
};

// The groups whose tags are all about the photo.
const char* const kPhotoGroups[] = {"Photo", "GPSInfo", "Iop"};

bool IsPhotoTag(const Exiv2::Exifdatum& datum)
{
    const std::string group = datum.groupName();
    for (const char* photoGroup : kPhotoGroups)
        if (group == photoGroup)
            return true;
    if (group != "Image")
        return false;
    const std::string tag = datum.tagName();
    for (const char* photoTag : kPhotoImageTags)
        if (tag == photoTag)
            return true;
    return false;
}

}  // namespace

Exiv2::ExifData PhotoExifOfRaw(const Exiv2::ExifData& exif)
{
    Exiv2::ExifData kept;
    for (const Exiv2::Exifdatum& datum : exif)
        if (IsPhotoTag(datum))
            kept.add(datum);
    return kept;
}
