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

void PrepareForRescale(wxImage& image, wxBitmapType outputType)
{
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
