/*
 * Splits the requested sizes in two: when `fast`, those smaller on both sides share one
 * box-average pass, and the rest go one by one through the toolkit's Scale(). The averages then
 * fill the gaps left in the results, which keep the order of the request.
 */
#include "batch/resample/high_quality_rescale.h"

namespace {

void ScaleOption(const wxImage& from, wxImage& to, const wxString& option, int oldLength,
                 int newLength)
{
    // Multiplied before dividing, or the integer ratio would be lost: 10 going from 48 to 16 gives
    // 160 / 48 = 3.
    if (from.HasOption(option))
        to.SetOption(option, from.GetOptionInt(option) * newLength / oldLength);
}

}  // namespace

wxImage RescaledHighQuality(const wxImage& image, PixelSize size, bool fast, DecodeScale decoded)
{
    return RescaledHighQualityToSizes(image, {size}, fast, decoded).front();
}

std::vector<wxImage> RescaledHighQualityToSizes(const wxImage& image,
                                                const std::vector<PixelSize>& sizes, bool fast,
                                                DecodeScale decoded)
{
    std::vector<wxImage> results(sizes.size());
    std::vector<PixelSize> averaged;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const int width = static_cast<int>(sizes[i].width);
        const int height = static_cast<int>(sizes[i].height);
        // One equal side rules the average out: 100x50 to 50x50 goes to Scale(), which is not
        // given `decoded`.
        if (fast && width < image.GetWidth() && height < image.GetHeight())
            averaged.push_back(sizes[i]);
        else
            results[i] = image.Scale(width, height, wxIMAGE_QUALITY_HIGH);
    }
    if (averaged.empty())
        return results;
    std::vector<wxImage> boxes = AreaAverageDownscales(image, averaged, decoded);
    auto box = boxes.begin();
    // The averages come in the order their sizes were set aside, so walking the sizes in that
    // order again pairs each with its gap, a result still not valid.
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (results[i].IsOk())
            continue;
        // What the toolkit's Scale() carries over besides the pixels.
        wxImage& result = results[i] = *box++;
        ScaleOption(image, result, wxIMAGE_OPTION_CUR_HOTSPOT_X, image.GetWidth(),
                    result.GetWidth());
        ScaleOption(image, result, wxIMAGE_OPTION_CUR_HOTSPOT_Y, image.GetHeight(),
                    result.GetHeight());
    }
    return results;
}
