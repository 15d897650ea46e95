#pragma once

#include "batch/batch_request.h"

struct PixelSize {
    long width = 0;
    long height = 0;
};

inline bool operator==(PixelSize a, PixelSize b)
{
    return a.width == b.width && a.height == b.height;
}

// The largest target we accept: anything beyond this is a typing slip, and
// would ask for gigabytes of memory.
constexpr long kMaxSide = 65535;
constexpr long long kMaxArea = 1LL << 28;

// True when both sides are at least 1 and the size is within the limits above.
bool IsAcceptableSize(PixelSize size);

// The size an image of the given size gets under the request. In percentage
// mode each side is scaled and rounded to the nearest pixel (halves up), and
// never drops below 1. The result may still exceed the limits.
PixelSize TargetSize(const BatchRequest& request, PixelSize original);

// The size for another image of the same file (a smaller icon, a further
// page) when its reference image goes from `reference` to `referenceTarget`:
// the same factors, each side rounded to the nearest pixel and at least 1.
PixelSize ScaledLike(PixelSize size, PixelSize reference, PixelSize referenceTarget);
