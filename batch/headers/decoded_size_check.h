#pragma once

#include <wx/string.h>

#include "batch/base/pixel_size.h"
#include "batch/headers/image_header.h"

// Why a picture a decoder made must not be used, or an empty string. The
// file was admitted on what its header claims (see FindHeaderProblem), but
// a decoder may go by other values of the file (the coded size of a HEVC
// stream rather than its container's), so its result is held to that
// claim before a pixel of it is used: a picture of no pixels, one larger
// on either side than the largest image the header claims (either way
// round, as a container may turn it), or one over `mostArea` is refused.
// A smaller one is what decoding at a reduced size gives.
wxString FindDecodedSizeProblem(const ImageHeader& header, PixelSize decoded,
                                long long mostArea = kMaxArea);
