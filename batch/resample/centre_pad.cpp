/*
 * Fills the whole canvas with the border first, colour and, where there is any, alpha, then copies
 * the picture over the middle a row at a time. The hot spot options move by the same left and top
 * offsets as the pixels.
 */
#include "batch/resample/centre_pad.h"

#include <cstring>

namespace {

// A cursor's hot spot stays on the same pixel of the picture.
void MoveHotSpot(const wxImage& from, wxImage& to, const wxString& option, int moved)
{
    if (from.HasOption(option))
        to.SetOption(option, from.GetOptionInt(option) + moved);
}

}  // namespace

wxImage PadAroundCentre(const wxImage& image, PixelSize canvas, PadColour colour,
                        bool transparent)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    if (canvas.width == width && canvas.height == height)
        return image;
    const int canvasWidth = static_cast<int>(canvas.width);
    const int canvasHeight = static_cast<int>(canvas.height);
    wxImage padded(canvasWidth, canvasHeight, false);
    unsigned char* rgb = padded.GetData();
    for (long i = 0; i < static_cast<long>(canvasWidth) * canvasHeight; ++i) {
        rgb[3 * i] = colour.red;
        rgb[3 * i + 1] = colour.green;
        rgb[3 * i + 2] = colour.blue;
    }
    const bool alpha = transparent || image.HasAlpha();
    if (alpha) {
        padded.InitAlpha();
        // A coloured border around a picture with alpha has to be opaque, hence 255.
        std::memset(padded.GetAlpha(), transparent ? 0 : 255,
                    static_cast<size_t>(canvasWidth) * canvasHeight);
    }
    // Halving rounds down: 5 columns on a canvas of 8 give left = 1, with 2 columns over on the
    // right. The row copies below rely on neither difference being negative.
    const int left = (canvasWidth - width) / 2;
    const int top = (canvasHeight - height) / 2;
    for (int y = 0; y < height; ++y) {
        std::memcpy(rgb + 3 * (static_cast<size_t>(top + y) * canvasWidth + left),
                    image.GetData() + 3 * static_cast<size_t>(y) * width,
                    3 * static_cast<size_t>(width));
        if (!alpha)
            continue;
        unsigned char* row = padded.GetAlpha() + static_cast<size_t>(top + y) * canvasWidth + left;
        // An opaque picture on a transparent border needs 255 written here, or the zeros of the
        // fill would hide it.
        if (image.HasAlpha())
            std::memcpy(row, image.GetAlpha() + static_cast<size_t>(y) * width, width);
        else
            std::memset(row, 255, width);
    }
    MoveHotSpot(image, padded, wxIMAGE_OPTION_CUR_HOTSPOT_X, left);
    MoveHotSpot(image, padded, wxIMAGE_OPTION_CUR_HOTSPOT_Y, top);
    return padded;
}
