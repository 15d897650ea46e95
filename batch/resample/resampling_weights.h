#pragma once

#include <vector>

#include "batch/base/pixel_size.h"
#include "batch/resample/resampling_kernel.h"

// How the pixels of a source stand for those of the picture. A reduced
// decode (libjpeg's at 1/2, 1/4 or 1/8) makes each pixel the average of a
// `scale` x `scale` block of the picture, whose own size is `picture` (the
// last blocks may be cut short). The new pixels are laid over the picture,
// so that a copy from a reduced decode lines up with one from a full decode.
struct DecodeScale {
    int scale = 1;
    PixelSize picture;
};

// What each new pixel along one side is made of: the `taps` old pixels
// from first[i] on, weighted by weights[i * taps + k] (zero past its own
// reach), which add up to 1. Every run lies inside the old pixels.
struct AxisWeights {
    int taps = 0;
    std::vector<int> first;
    std::vector<float> weights;
    // Where asked for, the old pixels [lobeFirst[i], lobeLast[i]] under the
    // middle of the kernel: those within its width of the centre.
    std::vector<int> lobeFirst;
    std::vector<int> lobeLast;

    const float* Of(size_t i) const { return weights.data() + i * static_cast<size_t>(taps); }
};

// The weights for `newLength` pixels from `oldLength` ones that stand for
// `extent` of them (the old length, or less where a reduced decode's last
// pixel lies partly outside the picture). Made once per side, for any
// factor: a kernel is widened by the factor when shrinking, so that it
// keeps out what the new pixels cannot hold.
// `resampling` may ask for sharpening (when shrinking) and for the lobes.
AxisWeights WeightsAlong(const Resampling& resampling, int oldLength, int newLength,
                         double extent);

// That extent for one side of a source `length` pixels long.
double ExtentOf(int length, const DecodeScale& decoded, long pictureLength);
