#pragma once

#include <wx/image.h>
#include <wx/string.h>

#include "batch/base/bytes.h"
#include "batch/base/deep_image.h"
#include "batch/base/pixel_size.h"
#include "batch/formats/chroma.h"
#include "batch/formats/deep_read.h"

// The readers and writers of pictures of more than 8 bits per sample (see
// DeepImage), beside the formats' 8-bit handlers: PNG, TIFF, PNM and, where
// this build has their libraries, JPEG XL, AVIF and HEIC.

// Reads `file` as `type` if it is a picture of more than 8 bits of a kind
// the deep reader of that format takes; NotDeep for every other file, and
// for a type without a deep reader. `reduced`, if given, is a smaller size
// that a format able to decode at one (see FormatTraits::decodeScaling) may
// give instead of its own, as ScaledDecodeSize chose it; the others give
// their own.
DeepRead ReadDeep(wxBitmapType type, const Bytes& file, DeepImage& image,
                  PixelSize reduced = {});

// Whether a format keeps samples of more than 8 bits: it has a deep writer.
bool WritesDeep(wxBitmapType type);

// Writes the picture in `type` (see WritesDeep), a lossy format at
// `quality` (0: its default), AVIF and HEIC of `chroma` where their
// encoders take it. Returns false, with a reason, when it cannot.
bool WriteDeep(wxBitmapType type, const DeepImage& image, int quality, Chroma chroma,
               Bytes& encoded, wxString& reason);
