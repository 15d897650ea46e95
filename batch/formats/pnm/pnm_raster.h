#pragma once

#include <wx/image.h>
#include <wx/string.h>

#include "batch/base/bytes.h"
#include "batch/formats/pnm/pnm_header.h"

// How many bits the file's samples have: 1 for a bitmap, 8 for a largest
// value of 255, 16 for 65535, and so on.
int PnmSampleBits(const PnmHeader& header);

// Decodes the samples after `header` into an RGB image, each scaled from
// 0..maxValue to 0..255 (a value above maxValue counts as maxValue; a
// bitmap's 1 is black). Refuses, before asking for any memory, a size beyond
// kMaxArea or one that the file's length cannot hold. Returns why it failed,
// or an empty string.
wxString DecodePnmRaster(const Bytes& file, const PnmHeader& header, wxImage& image);
