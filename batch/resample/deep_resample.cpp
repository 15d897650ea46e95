/*
 * Feeds the old rows, top down, to one SeparableResampler and stores the new rows in order as they
 * become ready.
 */
#include "batch/resample/deep_resample.h"

#include "batch/resample/separable_resample.h"

DeepImage RescaledDeep(const DeepImage& image, PixelSize size, const Resampling& resampling)
{
    SeparableResampler resampler({image.width, image.height}, size, image.channels,
                                 image.HasAlpha(), resampling);
    DeepImage result = image;
    result.samples.clear();
    result.Allocate(static_cast<int>(size.width), static_cast<int>(size.height), image.channels);
    int next = 0;
    for (int y = 0; y < image.height; ++y) {
        resampler.Add(image.Row(y));
        // One old row may complete several new rows when enlarging, or none when shrinking.
        while (resampler.HasRow())
            resampler.TakeRow(result.Row(next++));
    }
    return result;
}
