#include "batch/pipeline/format_preparation.h"

#include "batch/formats/format_table.h"
#include "batch/formats/gif/gif_palette.h"

namespace {

void ComposeOnWhite(wxImage& image)
{
    if (image.HasMask() && !image.HasAlpha())
        image.InitAlpha();
    if (!image.HasAlpha())
        return;
    unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.GetAlpha();
    const size_t pixels = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    for (size_t i = 0; i < pixels; ++i) {
        const unsigned a = alpha[i];
        for (int c = 0; c < 3; ++c) {
            unsigned char& v = rgb[3 * i + c];
            v = static_cast<unsigned char>((v * a + 255 * (255 - a) + 127) / 255);
        }
    }
}

}  // namespace

void PrepareForRescale(wxImage& image, wxBitmapType outputType)
{
    if (outputType == wxBITMAP_TYPE_JPEG)
        ComposeOnWhite(image);
    if (TraitsOf(outputType).transparency == Transparency::None) {
        // Each call copies the pixels when another image shares them (as
        // the source's does), so it is made only when there is something to
        // clear.
        if (image.HasAlpha())
            image.ClearAlpha();
        if (image.HasMask())
            image.SetMask(false);
        return;
    }
    if (image.HasMask() && !image.HasAlpha())
        image.InitAlpha();
}

void PrepareForFormat(wxImage& image, wxBitmapType outputType)
{
    const FormatTraits& traits = TraitsOf(outputType);
    if (traits.paletted)
        ReduceToGifPalette(image);
    else if (traits.transparency == Transparency::Mask && image.HasAlpha())
        image.ConvertAlphaToMask(wxIMAGE_ALPHA_THRESHOLD);
}
