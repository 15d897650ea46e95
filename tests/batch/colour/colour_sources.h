#pragma once

#include <vector>

#include <wx/string.h>

#include "batch/base/bytes.h"

// The sources of the colour tests, made here as other programs write them.

constexpr int kSourceWidth = 64;
constexpr int kSourceHeight = 48;

// Smooth ramps of moderate colours (every sample 90 to 170), which the
// wide-gamut spaces of the tests and sRGB all hold (so that a decoder that
// gives sRGB, as djxl does for a profile it cannot convert to, clips
// none): 3 samples a pixel, or 1 for `grey`.
Bytes RampSamples(bool grey = false);

// A JPEG (libjpeg) of 1 or 3 channels with `icc` (none when empty), every
// component sampled 1x1 but the chroma ones `chromaH` x `chromaV` times
// less often.
Bytes JpegOf(const Bytes& samples, int channels, const Bytes& icc, int quality = 95,
             int chromaH = 1, int chromaV = 1);

// A CMYK JPEG as Adobe's programs write it (an Adobe marker, the samples
// inverted), of ramps of ink, with `icc` (none when empty).
Bytes CmykJpegOf(const Bytes& icc);

// The same inks in a CMYK TIFF (libtiff; not inverted, as TIFF stores
// them), with `icc`, in one strip or in tiles.
Bytes CmykTiffOf(const Bytes& icc, bool tiled = false, int bits = 8);

// A 16-bit TIFF (libtiff) of 1 or 3 channels of `samples` (8-bit, each
// widened to 16 as 257 times itself), with `icc`.
Bytes DeepTiffOf(const Bytes& samples, int channels, const Bytes& icc);

// An 8-bit PNG (libpng), RGB or grey as `samples` are, with `icc` in
// iCCP, or else `gamma` (the encoder's exponent, as gAMA states it; 0:
// none) without sRGB or cHRM.
Bytes PngOf(const Bytes& samples, const Bytes& icc, double gamma = 0);

// An AVIF (avifenc) or HEIC (libheif) whose colours are told only by CICP
// numbers: Display P3 primaries, sRGB transfer, at `bits` (8 or 10);
// `scratch` is a folder for the files on the way.
Bytes NclxAvifOf(const Bytes& samples, int bits, const wxString& scratch);
// The HEIC's chroma as x265 takes it ("444", "422", "420"; nullptr: its
// default, 4:2:0).
Bytes NclxHeicOf(const Bytes& samples, int bits, const char* chroma = nullptr);

// An 8-bit AVIF (avifenc) of `samples` (RGB or grey), of chroma `yuv`
// ("444", "422", "420", "400") and CICP numbers `cicp` ("1/13/6").
Bytes AvifOf(const Bytes& samples, const char* yuv, const char* cicp, const wxString& scratch);

// A monochrome HEIC (libheif) of grey samples, at `bits` (8 or 10), whose
// CICP numbers state BT.709's primaries and `transfer`.
Bytes MonochromeHeicOf(const Bytes& samples, int transfer, int bits = 8);

// A 10-bit AVIF (avifenc) of BT.2020 primaries and the PQ transfer whose
// light is that of `srgb` (RampSamples) shown with sRGB's white at 203
// cd/m², the reference white of BT.2408: all of it below the knee where
// mapping to a standard range starts.
Bytes PqAvifOf(const Bytes& srgb, const wxString& scratch);

// Where a CMYK profile is found on this machine (Debian's libgs-common).
constexpr const char* kCmykProfilePath = "/usr/share/color/icc/ghostscript/ps_cmyk.icc";
