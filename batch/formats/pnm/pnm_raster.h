#pragma once

#include <wx/image.h>
#include <wx/string.h>

#include "batch/base/bytes.h"
#include "batch/base/deep_image.h"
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

// The same for a grey or colour map of more than 8 bits (maxValue above
// 255): each sample scaled from 0..maxValue to the whole 16-bit range,
// grey kept grey, `image.bits` set to PnmSampleBits.
wxString DecodeDeepPnmRaster(const Bytes& file, const PnmHeader& header, DeepImage& image);
