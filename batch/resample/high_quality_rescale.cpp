#include "batch/resample/high_quality_rescale.h"

#include <memory>

#include "batch/resample/separable_resample.h"

namespace {

void ScaleOption(const wxImage& from, wxImage& to, const wxString& option, int oldLength,
                 int newLength)
{
    if (from.HasOption(option))
        to.SetOption(option, from.GetOptionInt(option) * newLength / oldLength);
}

// One size in the making: its resampler and the next row to fill.
struct SizeInProgress {
    std::unique_ptr<SeparableResampler> resampler;
    wxImage target;
    int nextRow = 0;
};

// The toolkit keeps alpha apart from the colours; the resampler takes and
// gives them together.
void Interleave(const unsigned char* rgb, const unsigned char* alpha, size_t width,
                unsigned char* rgba)
{
    for (size_t x = 0; x < width; ++x, rgb += 3, rgba += 4) {
        rgba[0] = rgb[0];
        rgba[1] = rgb[1];
        rgba[2] = rgb[2];
        rgba[3] = alpha[x];
    }
}

void Separate(const unsigned char* rgba, size_t width, unsigned char* rgb, unsigned char* alpha)
{
    for (size_t x = 0; x < width; ++x, rgba += 4, rgb += 3) {
        rgb[0] = rgba[0];
        rgb[1] = rgba[1];
        rgb[2] = rgba[2];
        alpha[x] = rgba[3];
    }
}

void TakeReadyRows(SizeInProgress& size, std::vector<unsigned char>& rgba)
{
    const size_t width = static_cast<size_t>(size.target.GetWidth());
    while (size.resampler->HasRow()) {
        const size_t row = static_cast<size_t>(size.nextRow++);
        unsigned char* rgb = size.target.GetData() + 3 * width * row;
        if (size.target.HasAlpha()) {
            size.resampler->TakeRow(rgba.data());
            Separate(rgba.data(), width, rgb, size.target.GetAlpha() + width * row);
        } else {
            size.resampler->TakeRow(rgb);
        }
    }
}

}  // namespace

wxImage RescaledHighQuality(const wxImage& image, PixelSize size, const Resampling& resampling,
                            DecodeScale decoded)
{
    return RescaledHighQualityToSizes(image, {size}, resampling, decoded).front();
}

std::vector<wxImage> RescaledHighQualityToSizes(const wxImage& image,
                                                const std::vector<PixelSize>& sizes,
                                                const Resampling& resampling, DecodeScale decoded)
{
    const bool alpha = image.HasAlpha();
    const PixelSize from{image.GetWidth(), image.GetHeight()};
    std::vector<SizeInProgress> made(sizes.size());
    const size_t width = static_cast<size_t>(from.width);
    size_t widest = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        made[i].resampler = std::make_unique<SeparableResampler>(from, sizes[i], alpha ? 4 : 3,
                                                                 alpha, resampling, decoded);
        made[i].target.Create(static_cast<int>(sizes[i].width),
                              static_cast<int>(sizes[i].height), false);
        if (alpha)
            made[i].target.SetAlpha();
        widest = std::max(widest, static_cast<size_t>(sizes[i].width));
    }
    std::vector<unsigned char> rgba(alpha ? 4 * width : 0);
    std::vector<unsigned char> taken(alpha ? 4 * widest : 0);
    for (size_t y = 0; y < static_cast<size_t>(from.height); ++y) {
        const unsigned char* row = image.GetData() + 3 * width * y;
        if (alpha) {
            Interleave(row, image.GetAlpha() + width * y, width, rgba.data());
            row = rgba.data();
        }
        for (SizeInProgress& size : made) {
            size.resampler->Add(row);
            // Its rows made before the next old row comes (which may take
            // the place of one they need).
            TakeReadyRows(size, taken);
        }
    }
    std::vector<wxImage> results;
    for (SizeInProgress& size : made) {
        wxImage& result = size.target;
        if (image.HasMask())
            result.SetMaskColour(image.GetMaskRed(), image.GetMaskGreen(), image.GetMaskBlue());
        // What the toolkit's Scale() carries over besides the pixels.
        ScaleOption(image, result, wxIMAGE_OPTION_CUR_HOTSPOT_X, image.GetWidth(),
                    result.GetWidth());
        ScaleOption(image, result, wxIMAGE_OPTION_CUR_HOTSPOT_Y, image.GetHeight(),
                    result.GetHeight());
        results.push_back(result);
    }
    return results;
}
