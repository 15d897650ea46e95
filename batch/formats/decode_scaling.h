#pragma once

#include "batch/base/pixel_size.h"

// The reduced sizes a format's decoder can give, for less work than a full
// decode followed by the resampling.
enum class DecodeScaling {
    None,     // only the stored size
    Eighths,  // 1/2, 1/4 or 1/8 of it (libjpeg's scaled IDCT)
    AnySize,  // any smaller size, averaged while decoding (libwebp)
    Half,     // 1/2 of it, each 2 x 2 block of a camera's sensor one pixel (LibRaw)
};

// How many times the target a reduced decode (libjpeg's eighths, LibRaw's
// half size) must still be in both directions, for the final Lanczos 3 to
// keep its marks against a full decode (see ShrinkOnLoadSize).
constexpr long kLeastReducedDecodeFactor = 3;

// How many times the target an any-size decode is, so that the final
// resampling still sees several source pixels for each of its own (libwebp's
// own average followed by ours at 3 times came out 1.5 dB further from a
// full decode of a photo at 12%, under 45 dB).
constexpr long kAnySizeDecodeFactor = 4;

// The size to decode a picture stored at `stored` at, for a copy of
// `target` (in the same orientation): the smallest the decoder can give
// that keeps the picture as a full decode would; `stored` when no reduced
// size is both allowed and smaller. `evenSubsampling`: as for
// ShrinkOnLoadSize.
PixelSize ScaledDecodeSize(DecodeScaling scaling, PixelSize stored, PixelSize target,
                           bool evenSubsampling);
