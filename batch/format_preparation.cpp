#include "batch/format_preparation.h"

#include <wx/quantize.h>

void PrepareForFormat(wxImage& image, wxBitmapType type)
{
    if (type != wxBITMAP_TYPE_GIF || image.HasPalette())
        return;
    wxImage quantized;
    // No reserved system colours: all 256 entries go to the image itself.
    if (wxQuantize::Quantize(image, quantized, 256, nullptr, wxQUANTIZE_FILL_DESTINATION_IMAGE))
        image = quantized;
}
