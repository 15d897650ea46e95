/*
 * Filters the three Exiv2 containers of a PhotoMetadata in place. EXIF and IPTC entries are
 * matched by whole key and XMP ones by key prefix; whole EXIF groups go as well. The comment and
 * the ICC profile are not touched.
 */
#include "batch/metadata/private_details.h"

#include <iterator>
#include <string>

namespace {

// The maker note and the GPS pointer are listed here because they sit in the Photo and Image
// groups, which the group test in IsPrivateExif does not catch.
const char* const kExifKeys[] = {
    "Exif.Photo.MakerNote",          "Exif.Photo.BodySerialNumber",
    "Exif.Photo.LensSerialNumber",   "Exif.Photo.CameraOwnerName",
    "Exif.Image.CameraSerialNumber", "Exif.Image.GPSTag",
};

// XMP properties and structures, by key prefix.
const char* const kXmpPrefixes[] = {
    "Xmp.exif.GPS",                // GPSLatitude, GPSLongitude, GPSAltitude, ...
    "Xmp.aux.SerialNumber",        "Xmp.aux.LensSerialNumber",
    "Xmp.aux.OwnerName",           "Xmp.exifEX.BodySerialNumber",
    "Xmp.exifEX.LensSerialNumber", "Xmp.exifEX.CameraOwnerName",
    "Xmp.photoshop.City",          "Xmp.photoshop.State",
    "Xmp.photoshop.Country",       "Xmp.iptc.Location",
    "Xmp.iptc.CountryCode",        "Xmp.iptcExt.LocationCreated",
    "Xmp.iptcExt.LocationShown",
};

const char* const kIptcKeys[] = {
    "Iptc.Application2.City",        "Iptc.Application2.SubLocation",
    "Iptc.Application2.ProvinceState", "Iptc.Application2.CountryCode",
    "Iptc.Application2.CountryName",
};

// A text shorter than the prefix compares unequal, so it needs no length check.
// "Xmp.exif.GPSLatitude" matches "Xmp.exif.GPS" on its first 12 characters.
bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

bool IsPrivateExif(const Exiv2::Exifdatum& datum)
{
    if (datum.groupName() == "GPSInfo" || Exiv2::ExifTags::isMakerGroup(datum.groupName()))
        return true;
    for (const char* key : kExifKeys)
        if (datum.key() == key)
            return true;
    return false;
}

}  // namespace

void RemovePrivateDetails(PhotoMetadata& metadata)
{
    Exiv2::ExifThumb(metadata.exif).erase();
    // Erasing invalidates the iterator, so each loop here goes on from the one erase() returns and
    // steps forward only past an entry it keeps.
    for (auto it = metadata.exif.begin(); it != metadata.exif.end();)
        it = IsPrivateExif(*it) ? metadata.exif.erase(it) : std::next(it);

    for (auto it = metadata.xmp.begin(); it != metadata.xmp.end();) {
        bool remove = false;
        for (const char* prefix : kXmpPrefixes)
            remove = remove || StartsWith(it->key(), prefix);
        it = remove ? metadata.xmp.erase(it) : std::next(it);
    }

    for (auto it = metadata.iptc.begin(); it != metadata.iptc.end();) {
        bool remove = false;
        for (const char* key : kIptcKeys)
            remove = remove || it->key() == key;
        it = remove ? metadata.iptc.erase(it) : std::next(it);
    }
}
