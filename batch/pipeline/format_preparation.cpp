#include "batch/pipeline/format_preparation.h"

#include "batch/formats/format_table.h"
#include "batch/formats/gif/gif_palette.h"

void PrepareForRescale(wxImage& image, wxBitmapType outputType)
{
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
