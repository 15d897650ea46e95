#pragma once

#include <optional>

#include "batch/base/byte_view.h"
#include "batch/formats/chroma.h"
#include "batch/headers/iso_boxes.h"

// The chroma subsampling of the picture an AVIF or HEIF file shows (its
// primary item, or a grid's first tile), as the decoder configuration
// among its properties (AV1's av1C, HEVC's hvcC) states it; `meta` is the
// file's top-level meta box. Nothing when the file states none.
std::optional<Chroma> ReadIsoImageChroma(ByteView& view, const IsoBox& meta);
