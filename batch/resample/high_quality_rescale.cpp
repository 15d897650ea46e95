#include "batch/resample/high_quality_rescale.h"

namespace {

void ScaleOption(const wxImage& from, wxImage& to, const wxString& option, int oldLength,
                 int newLength)
{
    if (from.HasOption(option))
        to.SetOption(option, from.GetOptionInt(option) * newLength / oldLength);
}

}  // namespace

wxImage RescaledHighQuality(const wxImage& image, PixelSize size, bool fast, DecodeScale decoded)
{
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    if (!fast || width >= image.GetWidth() || height >= image.GetHeight())
        return image.Scale(width, height, wxIMAGE_QUALITY_HIGH);

    // What the toolkit's Scale() carries over besides the pixels.
    wxImage result = AreaAverageDownscale(image, width, height, decoded);
    ScaleOption(image, result, wxIMAGE_OPTION_CUR_HOTSPOT_X, image.GetWidth(), width);
    ScaleOption(image, result, wxIMAGE_OPTION_CUR_HOTSPOT_Y, image.GetHeight(), height);
    return result;
}
