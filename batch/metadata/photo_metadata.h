#pragma once

#include <string>

#include <exiv2/exiv2.hpp>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "batch/base/bytes.h"

// What a source file says about its picture beyond the pixels: EXIF, IPTC,
// XMP, the JPEG comment and the ICC colour profile.
struct PhotoMetadata {
    Exiv2::ExifData exif;
    Exiv2::IptcData iptc;
    Exiv2::XmpData xmp;
    std::string comment;
    Bytes iccProfile;
};

// Reads the metadata of a source file: all of it from a JPEG, the colour
// profile from a PNG or TIFF. Other formats give empty metadata.
// Returns false, with a reason, when the metadata is there but cannot be read.
bool ReadPhotoMetadata(const Bytes& file, PhotoMetadata& metadata, wxString& reason);

// The EXIF orientation of the source's main image (see orientation.h).
int OrientationOf(const PhotoMetadata& metadata);

bool HasExifThumbnail(const PhotoMetadata& metadata);

// Puts a new EXIF thumbnail (a small JPEG) in place of the old one; an empty
// one just removes the old.
void ReplaceExifThumbnail(PhotoMetadata& metadata, const Bytes& jpeg);

// Writes the metadata into a freshly encoded file, as far as its format keeps
// it: everything for JPEG, the colour profile for PNG and TIFF. The pixel
// dimension tags are set to `size` and the orientation tags to upright,
// since the pixels written are upright. Returns false, with a reason, when
// the metadata cannot be written; `encoded` is then unchanged.
bool WritePhotoMetadata(Bytes& encoded, const PhotoMetadata& metadata, wxSize size,
                        wxString& reason);
