#pragma once

#include "batch/base/pixel_size.h"

// libjpeg can decode a JPEG at 1/2, 1/4 or 1/8 of its size for a fraction of
// the work, each pixel the average of its block. The size of the smallest
// such decode of a picture stored at `stored` that is still at least three
// times `target` (in the same orientation) in both directions: the reduced
// IDCT is no fine filter, and what it lets through above its own Nyquist
// frequency stays as moire. Measured on a quality-100 JPEG of a photo and
// of gratings (tests/batch/resample), three times keeps the Lanczos 3 copy
// 53.7 dB or more from one from a full decode and every grating's marks;
// 2.5 times fell to 51.2 dB and 0.64 of the amplitude at 0.9 Nyquist, 2
// times let 0.16 of a grating at 3 times Nyquist through. Colour subsampled
// unevenly (`evenSubsampling` false: 4:2:2, say) is blurred by a reduced
// decode: such a picture is decoded at 1/2 at most (46 dB; 1/4 gave 41 dB).
PixelSize ShrinkOnLoadSize(PixelSize stored, PixelSize target, bool evenSubsampling);

// The scale of a decode of that size: 1, 2, 4 or 8.
int ShrinkOnLoadScale(PixelSize stored, PixelSize decoded);
