#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "batch/base/bytes.h"

// JPEG XL files as other programs write them, of the kinds that have gone
// wrong before. Each needs the formats' tools (see external_tools.h).

// A small valid ICC profile for grey pixels (colour space "GRAY").
Bytes GreyIccProfile();

// A grey 64 x 48 JPEG with GreyIccProfile made into JPEG XL by cjxl (kept as
// a JPEG that can be rebuilt, with its grey profile); `scratch` is a folder
// for the JPEG on the way.
void WriteGreyJxlFromJpeg(const wxString& path, const wxString& scratch);

// A 64 x 48 JPEG XL stored without loss whose colours are multiplied by
// their alpha: straight, each pixel (x, y) is (230, 120 + y, 40), its alpha
// x * 255 / 63.
void WritePremultipliedJxl(const wxString& path);

// Two damaged copies of a JPEG XL made by cjxl: `cut` ends halfway through
// its picture, `scrambled` has its picture data overwritten.
void WriteDamagedJxls(const wxString& cut, const wxString& scrambled, const wxString& scratch);

// A JPEG XL of 16 bits per sample (alpha too: cjxl 0.7 stores alpha with 8),
// stored without loss: `channels` 1 (grey) to 4 (RGB and alpha),
// interleaved samples; in sRGB, or with `hdr` in BT.2100 primaries with
// the PQ transfer.
void WriteSixteenBitJxl(const wxString& path, int width, int height, int channels,
                        const std::vector<uint16_t>& samples, bool hdr = false);
