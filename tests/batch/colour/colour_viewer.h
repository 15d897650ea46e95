#pragma once

#include <optional>
#include <vector>

#include <wx/string.h>

#include "batch/base/bytes.h"

// Reading a picture as a colour-managed viewer does, through each format's
// own decoder (libjpeg, libpng and libtiff themselves; dwebp, avifdec,
// heif-convert and djxl for the newer formats, exiftool for what they do not
// pass on), and Little CMS.

// Profiles the tests make with Little CMS, from primaries and transfers.
enum class TestSpace { Srgb, DisplayP3, AdobeRgb, ProPhoto, Grey };
Bytes TestProfile(TestSpace space);

// A profile of the primaries and transfer that CICP numbers name, of those
// the tests use (BT.709, Display P3, BT.2020; sRGB and BT.709 transfers).
Bytes ProfileOfCicp(int primaries, int transfer);

// Decoded samples, 8 bits each, with the profile they are read through.
struct ViewedPicture {
    int width = 0, height = 0;
    int channels = 3;  // 1 grey, 3 RGB, 4 CMYK (as stored, not inverted)
    std::vector<unsigned char> samples;
    Bytes icc;  // empty: sRGB (grey: sRGB's tone curve)
};

// The picture of the file at `path`, as a viewer reads it; `scratch` is a
// folder for the tools' outputs. Fails the test when it cannot be read.
ViewedPicture ViewFile(const wxString& path, const wxString& scratch);

// CIELAB (D50) of each pixel, through its profile (CMYK without one by the
// plain formula, as viewers and the peers show it).
struct Lab {
    double L, a, b;
};
std::vector<Lab> LabOf(const ViewedPicture& picture);

// How far two pictures of the same proportions look apart: each split into
// the same grid of blocks, the CIEDE2000 difference of the blocks' mean
// colours.
struct Difference {
    double mean = 0;
    double percentile95 = 0;
};
Difference CompareBlocks(const ViewedPicture& a, const ViewedPicture& b, int columns = 8,
                         int rows = 6);
