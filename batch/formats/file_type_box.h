#pragma once

#include <wx/stream.h>

// The brands an ISO base media file (AVIF, HEIF) names in its leading
// 'ftyp' box, which say which format it is before anything is decoded.
enum class IsoImageFormat {
    None,  // not such a file, or none of the formats below
    Avif,  // AV1 images (brand avif or avis)
    Heif,  // HEVC images and the generic HEIF brands (heic, heix, mif1, ...)
};

// Reads the 'ftyp' box at the start of the stream. A file naming an AVIF
// brand is AVIF, even when it names the generic HEIF ones too.
IsoImageFormat ReadIsoImageFormat(wxInputStream& stream);
