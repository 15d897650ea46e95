#pragma once

#include "batch/base/pixel_size.h"

// libjpeg can decode a JPEG at 1/2, 1/4 or 1/8 of its size for a fraction of
// the work. The size of the smallest such decode of a picture stored at
// `stored` that is still at least three times `target` (in the same
// orientation) in both directions, so that the final box average sees
// enough pixels to look the same as one from a full decode (at only twice,
// fine grass or sand came out visibly different); `stored` when none is.
PixelSize ShrinkOnLoadSize(PixelSize stored, PixelSize target);
