#include "batch/formats/format_table.h"

#include "batch/formats/bitmap_types.h"

namespace {

using SI = SeveralImages;
using TR = Transparency;
using DS = DecodeScaling;

constexpr MetadataKinds kPhotoMetadata = kExif | kXmp | kIccProfile;

// TIFF's own EXIF describes the layout of its pixels rather than the photo,
// so of TIFF only the colour profile is carried over. The quality of a lossy
// WebP, AVIF, HEIC or JPEG XL cannot be read back from the file: their
// handlers choose it (and write a lossless source lossless).
const FormatTraits kFormats[] = {
    // type              writable several          transparency paletted quality metadata
    //                   decode scaling metadata in options, oriented by container, colours
    {wxBITMAP_TYPE_BMP,  true,  SI::FirstOnly,        TR::None,  false, false, 0,
                         DS::None, false, false, 0},
    {wxBITMAP_TYPE_PNG,  true,  SI::FirstOnly,        TR::Alpha, false, false, kIccProfile,
                         DS::None, false, false, kIccColours | kGammaColours | kGreyWithProfile},
    {wxBITMAP_TYPE_JPEG, true,  SI::FirstOnly,        TR::None,  false, true,  kAllMetadata,
                         DS::Eighths, false, false, kIccColours | kGreyWithProfile},
    {wxBITMAP_TYPE_TIFF, true,  SI::Pages,            TR::Alpha, false, false, kIccProfile,
                         DS::None, false, false, kIccColours | kGreyWithProfile},
    {wxBITMAP_TYPE_GIF,  true,  SI::Animation,        TR::Mask,  true,  false, 0,
                         DS::None, false, false, 0},
    {wxBITMAP_TYPE_PNM,  true,  SI::FirstOnly,        TR::None,  false, false, 0,
                         DS::None, false, false, 0},
    {wxBITMAP_TYPE_PCX,  true,  SI::FirstOnly,        TR::None,  false, false, 0,
                         DS::None, false, false, 0},
    {wxBITMAP_TYPE_ICO,  true,  SI::IconDirectory,    TR::Alpha, false, false, 0,
                         DS::None, false, false, 0},
    {wxBITMAP_TYPE_CUR,  true,  SI::IconDirectory,    TR::Alpha, false, false, 0,
                         DS::None, false, false, 0},
    {wxBITMAP_TYPE_ANI,  false, SI::FirstOnly,        TR::None,  false, false, 0,
                         DS::None, false, false, 0},
    {wxBITMAP_TYPE_TGA,  true,  SI::FirstOnly,        TR::Alpha, false, false, 0,
                         DS::None, false, false, 0},
    {wxBITMAP_TYPE_XPM,  true,  SI::FirstOnly,        TR::Mask,  false, false, 0,
                         DS::None, false, false, 0},
    // The toolkit decodes IFF too; its header check refuses it (see headers/).
    {wxBITMAP_TYPE_IFF,  false, SI::FirstOnly,        TR::None,  false, false, 0,
                         DS::None, false, false, 0},
    {kBitmapTypeWebp,    true,  SI::HandlerAnimation, TR::Alpha, false, false, kPhotoMetadata,
                         DS::AnySize, true,  false, kIccColours},
    {kBitmapTypeAvif,    true,  SI::FirstOnly,        TR::Alpha, false, false, kPhotoMetadata,
                         DS::None, true,  true,  kIccColours | kCicpColours | kGreyWithProfile},
    {kBitmapTypeHeif,    true,  SI::FirstOnly,        TR::Alpha, false, false, kPhotoMetadata,
                         DS::None, true,  true,  kIccColours | kCicpColours | kGreyWithProfile},
    {kBitmapTypeJxl,     true,  SI::FirstOnly,        TR::Alpha, false, false, kPhotoMetadata,
                         DS::None, true,  true,  kIccColours | kCicpColours | kGreyWithProfile},
    // Camera RAW: read only, turned upright by LibRaw, its metadata read by
    // exiv2 (the colour profile of a DNG describes the camera, not the
    // sRGB picture made of it).
    {kBitmapTypeRaw,     false, SI::FirstOnly,        TR::None,  false, false, kExif | kXmp,
                         DS::Half, false, true, 0, true},
};

const FormatTraits kUnknown = {wxBITMAP_TYPE_INVALID, false, SI::FirstOnly, TR::None,
                               false, false, 0, DS::None, false, false, 0};

}  // namespace

const FormatTraits& TraitsOf(wxBitmapType type)
{
    for (const FormatTraits& row : kFormats)
        if (row.type == type)
            return row;
    return kUnknown;
}
