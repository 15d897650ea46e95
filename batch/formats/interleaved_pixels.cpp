/*
 * Converts between wxImage, which keeps colour and alpha in separate planes, and rows of RGB or
 * RGBA bytes: one function packs an image, another unpacks rows into a new one.
 */
#include "batch/formats/interleaved_pixels.h"

#include <cstring>

bool HasTransparency(const wxImage& image)
{
    return image.HasAlpha() || image.HasMask();
}

Bytes InterleavedPixels(const wxImage& image, bool withAlpha)
{
    const size_t count = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    const unsigned char* rgb = image.GetData();
    if (!withAlpha)
        return Bytes(rgb, rgb + 3 * count);

    // Declared outside the branch because `rgb` and `alpha` may point into it until the loop ends.
    // InitAlpha turns the mask into alpha on this copy, so the caller's image keeps its mask.
    wxImage masked;
    const unsigned char* alpha = image.GetAlpha();
    if (!alpha && image.HasMask()) {
        masked = image.Copy();
        masked.InitAlpha();
        alpha = masked.GetAlpha();
        rgb = masked.GetData();
    }
    Bytes rgba(4 * count);
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(&rgba[4 * i], rgb + 3 * i, 3);
        rgba[4 * i + 3] = alpha ? alpha[i] : 255;
    }
    return rgba;
}

bool ImageFromInterleaved(wxImage& image, int width, int height, const unsigned char* pixels,
                          size_t stride, bool withAlpha)
{
    if (!image.Create(width, height, false))
        return false;
    if (withAlpha)
        image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (int y = 0; y < height; ++y) {
        // Stepping by `stride` passes over padding: RGB rows of 10 pixels with a stride of 32
        // leave 2 bytes unread.
        const unsigned char* row = pixels + y * stride;
        if (!withAlpha) {
            std::memcpy(rgb + static_cast<size_t>(y) * width * 3, row, static_cast<size_t>(width) * 3);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(y) * width + x;
            std::memcpy(rgb + 3 * at, row + 4 * x, 3);
            alpha[at] = row[4 * x + 3];
        }
    }
    return true;
}
