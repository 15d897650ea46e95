#pragma once

#include <optional>
#include <vector>

#include <wx/image.h>
#include <wx/string.h>

#include "batch/base/bytes.h"
#include "batch/base/deep_image.h"
#include "batch/formats/png/png_chunks.h"

// What a source says of its colours, wherever its format keeps it.
struct SourceColours {
    Bytes icc;  // its own profile, or one made from what it states; empty: sRGB
    bool ownProfile = false;  // `icc` is the file's own
    std::optional<ColourDescription> cicp;  // as the file states them (AVIF, HEIC)
    std::vector<PngChunk> gamma;  // a PNG's gAMA and cHRM, stated without sRGB or iCCP
};

// The colours of a decoded source: `file`, its first image as decoded and
// the profile read from its metadata; `grey`: the file stores brightness
// alone (a monochrome AVIF or HEIC), whose CICP numbers make a grey profile.
SourceColours ColoursOfSource(const Bytes& file, const wxImage& first, const Bytes& icc,
                              bool grey);

// What is done to a copy's pixels for its colours.
struct ColourConversion {
    enum class Kind {
        None,
        ProfileToSrgb,  // from the RGB profile `from`
        ToneMapToSrgb,  // a high dynamic range of `hdr` mapped to a standard one
    };
    Kind kind = Kind::None;
    Bytes from;
    ColourDescription hdr;
};

// How a copy describes its colours, and what is done to its pixels first.
struct CopyColours {
    Bytes icc;  // its profile; empty: none
    std::optional<ColourDescription> cicp;
    std::vector<PngChunk> pngChunks;  // put in a PNG copy after its header
    ColourConversion conversion;
};

// How a copy in `outputType` of a source of `source` colours (decoded to
// RGB) describes them: a description its format holds is carried (the
// source's own, or one made for it); where it holds none, or when
// `toSrgb`, the pixels are to be converted to sRGB, and where that is for
// want of a description, a warning says so.
CopyColours PlanCopyColours(const SourceColours& source, wxBitmapType outputType, bool toSrgb,
                            std::vector<wxString>& warnings);

// Converts the images' 8-bit RGB pixels as `conversion` says (each image's
// own copy of them: they may be shared with the decoded source).
void ConvertColours(const ColourConversion& conversion, std::vector<wxImage>& images);

// PlanCopyColours, with `images` converted as it decides.
CopyColours ColoursForCopy(const SourceColours& source, wxBitmapType outputType, bool toSrgb,
                           std::vector<wxImage>& images, std::vector<wxString>& warnings);

// Puts the copy's description on the first image to be saved (as options,
// for the handlers that write them).
void DescribeColours(const CopyColours& colours, wxImage& first);

// What of the copy's description is written into the encoded file itself.
void WriteColourChunks(const CopyColours& colours, Bytes& encoded);
