#pragma once

#include <vector>

#include <wx/image.h>

#include "batch/base/bytes.h"

// Writes images as the pages of one TIFF file, in order, each as the
// toolkit writes a TIFF of one image: 8-bit RGB, or grey where the image's
// chroma option (kImageOptionChroma) says it is brightness alone; alpha as
// an extra sample where the image has it, rows top down, with the image's
// resolution; compressed as its source was (none, LZW, Deflate, PackBits or
// JPEG, as the image's wxIMAGE_OPTION_TIFF_COMPRESSION says), or with LZW
// and the horizontal predictor when it did not come from a TIFF. Unlike the
// toolkit's writer, it never takes a bit depth or a sample count from the
// options the image was loaded with: a 16-bit or grey source left at its
// own size would otherwise be labelled as what it no longer is. Returns
// false when libtiff cannot write them; libtiff's errors go to the
// toolkit's log, where its TIFF handler sends them.
bool EncodeTiffPages(const std::vector<wxImage>& pages, Bytes& encoded);
