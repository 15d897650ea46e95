#pragma once

#include <string>

#include <exiv2/exiv2.hpp>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include "batch/base/bytes.h"
#include "batch/formats/format_table.h"

// What a source file says about its picture beyond the pixels: EXIF, IPTC,
// XMP, the JPEG comment and the ICC colour profile.
struct PhotoMetadata {
    Exiv2::ExifData exif;
    Exiv2::IptcData iptc;
    Exiv2::XmpData xmp;
    std::string comment;
    Bytes iccProfile;
};

// Reads the given kinds of metadata of a source file (those its format
// carries, see FormatTraits::metadata). Returns false, with a reason, when
// the metadata is there but cannot be read.
bool ReadPhotoMetadata(const Bytes& file, MetadataKinds kinds, PhotoMetadata& metadata,
                       wxString& reason);

// The EXIF orientation of the source's main image (see orientation.h).
int OrientationOf(const PhotoMetadata& metadata);

bool HasExifThumbnail(const PhotoMetadata& metadata);

// Puts a new EXIF thumbnail (a small JPEG) in place of the old one; an empty
// one just removes the old.
void ReplaceExifThumbnail(PhotoMetadata& metadata, const Bytes& jpeg);

// Writes the given kinds of the metadata (those the output's format carries)
// into a freshly encoded file. The pixel dimension tags are set to `size`
// and the orientation tags to upright, since the pixels written are upright.
// Returns false, with a reason, when the metadata cannot be written;
// `encoded` is then unchanged.
bool WritePhotoMetadata(Bytes& encoded, MetadataKinds kinds, const PhotoMetadata& metadata,
                        wxSize size, wxString& reason);

// The metadata of an image whose handler loaded it as options (see
// FormatTraits::metadataInOptions): EXIF, XMP and the colour profile.
// Returns false, with a reason, when it is there but cannot be read.
bool ReadOptionMetadata(const wxImage& image, PhotoMetadata& metadata, wxString& reason);

// Sets the metadata as options of an image about to be saved by such a
// handler, with the size and orientation tags describing it as
// WritePhotoMetadata does. Returns false, with a reason, when it cannot be
// written; the image is then unchanged.
bool AttachOptionMetadata(wxImage& image, const PhotoMetadata& metadata, wxSize size,
                          wxString& reason);
