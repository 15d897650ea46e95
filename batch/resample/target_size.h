#pragma once

#include "batch/base/pixel_size.h"

// How the two numbers of a request are meant.
enum class SizeMode {
    Pixel,       // the new width and height in pixels
    Percentage,  // the new size as a percentage of each image's own size
};

// The size asked for: two numbers and how they are meant.
struct SizeRequest {
    long width = 0;
    long height = 0;
    SizeMode mode = SizeMode::Pixel;
    // Pixel mode: the image is fitted inside width x height with its
    // proportions kept, instead of being made exactly that size.
    bool keepProportions = false;
    // No side grows beyond its own length.
    bool onlyShrink = false;
};

// The size an image of the given size gets. In percentage mode, and when
// fitting inside, each side is scaled and rounded to the nearest pixel
// (halves up), and never drops below 1. The result may still exceed the
// limits.
PixelSize TargetSize(const SizeRequest& request, PixelSize original);

// The size for another image of the same file (a smaller icon, a further
// page) when its reference image goes from `reference` to `referenceTarget`:
// the same factors, each side rounded to the nearest pixel and at least 1.
PixelSize ScaledLike(PixelSize size, PixelSize reference, PixelSize referenceTarget);
