#include "batch/pipeline/format_preparation.h"

#include "batch/formats/gif/gif_palette.h"

Transparency TransparencyKeptBy(wxBitmapType type)
{
    switch (type) {
    case wxBITMAP_TYPE_PNG:
    case wxBITMAP_TYPE_TIFF:
    case wxBITMAP_TYPE_TGA:
    case wxBITMAP_TYPE_ICO:
    case wxBITMAP_TYPE_CUR:
        return Transparency::Alpha;
    case wxBITMAP_TYPE_GIF:
    case wxBITMAP_TYPE_XPM:
        return Transparency::Mask;
    default:
        return Transparency::None;
    }
}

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

bool HasTransparency(const wxImage& image)
{
    return image.HasAlpha() || image.HasMask();
}

void PrepareForRescale(wxImage& image, wxBitmapType outputType)
{
    if (outputType == wxBITMAP_TYPE_JPEG)
        ComposeOnWhite(image);
    if (TransparencyKeptBy(outputType) == Transparency::None) {
        if (image.HasAlpha())
            image.ClearAlpha();
        image.SetMask(false);
        return;
    }
    if (image.HasMask() && !image.HasAlpha())
        image.InitAlpha();
}

void PrepareForFormat(wxImage& image, wxBitmapType outputType)
{
    if (outputType == wxBITMAP_TYPE_GIF)
        ReduceToGifPalette(image);
    else if (TransparencyKeptBy(outputType) == Transparency::Mask && image.HasAlpha())
        image.ConvertAlphaToMask(wxIMAGE_ALPHA_THRESHOLD);
}
