/*
 * Walks the upright picture pixel by pixel and copies each from the stored place that the
 * orientation maps it to.
 */
#include "batch/base/deep_orientation.h"

#include <algorithm>

DeepImage TurnedUpright(const DeepImage& stored, int orientation)
{
    if (orientation < 2 || orientation > 8)
        return stored;
    const int w = stored.width, h = stored.height;
    // The copy brings along the metadata, bit depth and compression; only the samples are made
    // anew.
    DeepImage upright = stored;
    upright.samples.clear();
    // 5 to 8 exchange the sides: a stored 4 x 3 picture becomes 3 x 4.
    const bool sideways = orientation >= 5;
    if (!upright.Allocate(sideways ? h : w, sideways ? w : h, stored.channels))
        return stored;
    if (sideways)
        std::swap(upright.resolution.x, upright.resolution.y);
    const size_t channels = static_cast<size_t>(stored.channels);
    for (int y = 0; y < upright.height; ++y) {
        uint16_t* to = upright.Row(y);
        for (int x = 0; x < upright.width; ++x, to += channels) {
            // The stored pixel shown at (x, y).
            int sx = x, sy = y;
            switch (orientation) {
            case 2: sx = w - 1 - x; break;
            case 3: sx = w - 1 - x; sy = h - 1 - y; break;
            case 4: sy = h - 1 - y; break;
            case 5: sx = y; sy = x; break;
            // For a stored 4 x 3 picture, upright (0, 0) comes from stored (0, 2), the bottom left
            // corner.
            case 6: sx = y; sy = h - 1 - x; break;
            case 7: sx = w - 1 - y; sy = h - 1 - x; break;
            case 8: sx = w - 1 - y; sy = x; break;
            default: break;
            }
            std::copy_n(stored.Row(sy) + static_cast<size_t>(sx) * channels, channels, to);
        }
    }
    return upright;
}
