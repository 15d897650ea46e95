#pragma once

#include <wx/image.h>

#include "batch/formats/decode_scaling.h"

// What the rest of the program needs to know about each image format, in one
// row per format. Code that treats formats differently asks TraitsOf()
// instead of naming formats.
//
// Adding a format: register its wxImageHandler in RegisterImageHandlers()
// (image_handlers.cpp), add its row to kFormats in format_table.cpp, and a
// reader of its header to headers/, so that the size its file claims is
// checked before its decoder runs.

// How a format keeps transparent areas.
enum class Transparency {
    None,   // not at all: the stored colours show
    Mask,   // one colour stands for "transparent"
    Alpha,  // a level of opacity for every pixel
};

// How a file of several images is written in a format.
enum class SeveralImages {
    FirstOnly,      // only the first image can be written
    Animation,      // the frames of an animation, with their timing (GIF: the
                    // toolkit's encoder, the timing set afterwards by giflib)
    HandlerAnimation,  // the frames of an animation by its own handler, their
                       // timing carried as image options (see image_options.h)
    IconDirectory,  // every size of an icon or cursor
    Pages,          // every page of a TIFF, each of its own size
};

// The kinds of a photo's metadata, as bits.
using MetadataKinds = unsigned;
constexpr MetadataKinds kExif = 1u << 0;
constexpr MetadataKinds kIptc = 1u << 1;
constexpr MetadataKinds kXmp = 1u << 2;
constexpr MetadataKinds kComment = 1u << 3;
constexpr MetadataKinds kIccProfile = 1u << 4;
constexpr MetadataKinds kAllMetadata = kExif | kIptc | kXmp | kComment | kIccProfile;

// The ways a format can describe a picture's colours, as bits; a format of
// none of them shows its pixels as sRGB.
using ColourCarriers = unsigned;
constexpr ColourCarriers kIccColours = 1u << 0;     // an ICC profile
constexpr ColourCarriers kCicpColours = 1u << 1;    // CICP numbers (nclx)
constexpr ColourCarriers kGammaColours = 1u << 2;   // PNG's gAMA and cHRM chunks
constexpr ColourCarriers kGreyWithProfile = 1u << 3;  // a grey profile, written as one channel

struct FormatTraits {
    wxBitmapType type;
    bool writable;               // a file can be written in it, not only read
    SeveralImages several;
    Transparency transparency;
    bool paletted;               // it stores at most 256 colours
    bool takesQuality;           // it is written at a quality (wxIMAGE_OPTION_QUALITY)
    MetadataKinds metadata;      // what of a photo's metadata it carries
    DecodeScaling decodeScaling; // the reduced sizes its decoder can give
                                 // (wxIMAGE_OPTION_MAX_WIDTH and _HEIGHT)
    bool metadataInOptions;      // its handler reads and writes the metadata as image
                                 // options (see image_options.h), not exiv2 on the file
    bool orientedByContainer;    // its handler turns the picture as its container says;
                                 // an EXIF orientation in the file is not applied again
    ColourCarriers colours;      // how a copy in it can describe its colours
    // A file its handler recognises is read by that handler or not at all:
    // the handlers after it would take a part of it for the whole (a camera
    // RAW file's preview, by the TIFF handler).
    bool claimsWhatItRecognises = false;
};

// The row of a format. A type without a row (a handler this program does not
// know) is read if its handler can, and written not at all.
const FormatTraits& TraitsOf(wxBitmapType type);
