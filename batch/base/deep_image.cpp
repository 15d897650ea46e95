/*
 * Sets a picture's shape and zeroes its samples, reporting a lack of memory as false.
 */
#include "batch/base/deep_image.h"

#include <new>

bool DeepImage::Allocate(int newWidth, int newHeight, int newChannels)
{
    width = newWidth;
    height = newHeight;
    channels = newChannels;
    try {
        // RowSamples uses the width and channels assigned above.
        samples.assign(RowSamples() * static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        samples.clear();
        return false;
    }
    return true;
}
