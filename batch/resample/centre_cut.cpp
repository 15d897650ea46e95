#include "batch/resample/centre_cut.h"

#include <algorithm>

#include "batch/resample/target_size.h"

namespace {

// A cursor's hot spot stays on the same pixel, or the nearest one kept.
void MoveHotSpot(const wxImage& from, wxImage& to, const wxString& option, int cutAway, int kept)
{
    if (from.HasOption(option))
        to.SetOption(option, std::clamp(from.GetOptionInt(option) - cutAway, 0, kept - 1));
}

}  // namespace

wxImage CutAroundCentre(const wxImage& image, PixelSize shape)
{
    const PixelSize size{image.GetWidth(), image.GetHeight()};
    const PixelSize kept = CutToShape(size, shape);
    if (kept == size)
        return image;
    // What is cut away is shared evenly, the odd pixel going to the right or bottom.
    const wxRect part(static_cast<int>((size.width - kept.width) / 2),
                      static_cast<int>((size.height - kept.height) / 2),
                      static_cast<int>(kept.width), static_cast<int>(kept.height));
    wxImage cut = image.GetSubImage(part);
    MoveHotSpot(image, cut, wxIMAGE_OPTION_CUR_HOTSPOT_X, part.x, part.width);
    MoveHotSpot(image, cut, wxIMAGE_OPTION_CUR_HOTSPOT_Y, part.y, part.height);
    return cut;
}
