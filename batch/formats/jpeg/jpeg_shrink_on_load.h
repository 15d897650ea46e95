#pragma once

#include "batch/base/pixel_size.h"

// libjpeg can decode a JPEG at 1/2, 1/4 or 1/8 of its size for a fraction of
// the work, each pixel the average of its block. The size of the smallest
// such decode of a picture stored at `stored` that is still at least twice
// `target` (in the same orientation) in both directions, so that the final
// box average, weighting the pixels at its edges (see DecodeScale), looks
// the same as one from a full decode: over 24 photos of 8 to 12 megapixels
// (4:2:0) at sizes from 5% to 50% and 200 to 1920 pixels, at least 46.9 dB
// from it, where less than twice fell to 42.7 dB on fine sand. Colour
// subsampled unevenly (`evenSubsampling` false: 4:2:2, say) is blurred by
// a reduced decode: such a picture is decoded at 1/2 at most, and only
// from three times the target (46 dB; 1/4 gave 41 dB, 1/2 at 2.5 times 44.9).
PixelSize ShrinkOnLoadSize(PixelSize stored, PixelSize target, bool evenSubsampling);

// The scale of a decode of that size: 1, 2, 4 or 8.
int ShrinkOnLoadScale(PixelSize stored, PixelSize decoded);
