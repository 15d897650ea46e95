#pragma once

#include "batch/base/pixel_size.h"

// How the two numbers of a request are meant.
enum class SizeMode {
    Pixel,       // the new width and height in pixels
    Percentage,  // the new size as a percentage of each image's own size
};

// How an image of other proportions meets a size in pixels.
enum class Fit {
    Stretch,  // made exactly width x height, distorted if need be
    Inside,   // fitted inside width x height, its proportions kept
    Fill,     // scaled to cover width x height, then cut to it around the centre
    Pad,      // fitted inside width x height, then centred on a picture of exactly that size
};

// The size asked for: two numbers and how they are meant.
struct SizeRequest {
    long width = 0;
    long height = 0;
    SizeMode mode = SizeMode::Pixel;
    Fit fit = Fit::Stretch;  // pixel mode only
    // No side grows beyond its own length.
    bool onlyShrink = false;
};

// The size an image of the given size gets. In percentage mode, and when
// fitting inside, each side is scaled and rounded to the nearest pixel
// (halves up), and never drops below 1. A padded copy is exactly width x
// height, even when only shrinking (it is its picture that is not
// enlarged). The result may still exceed the limits.
PixelSize TargetSize(const SizeRequest& request, PixelSize original);

// The size the whole picture is scaled to: larger than the target on one side
// when filling (the rest is cut away), smaller on one side when padding
// (fitted inside it, and never enlarged when only shrinking), the target
// itself otherwise.
PixelSize CoverSize(const SizeRequest& request, PixelSize original);

// The size of the largest part of an image of `size` with the proportions of
// `shape`, each side rounded to the nearest pixel and at least 1: what is
// kept when the image is cut to that shape around its centre.
PixelSize CutToShape(PixelSize size, PixelSize shape);

// The size for another image of the same file (a smaller icon, a further
// page) when its reference image goes from `reference` to `referenceTarget`:
// the same factors, each side rounded to the nearest pixel and at least 1.
PixelSize ScaledLike(PixelSize size, PixelSize reference, PixelSize referenceTarget);
