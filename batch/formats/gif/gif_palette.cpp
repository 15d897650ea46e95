#include "batch/formats/gif/gif_palette.h"

#include <set>
#include <vector>

#include <wx/palette.h>
#include <wx/quantize.h>

namespace {

unsigned long Packed(unsigned char r, unsigned char g, unsigned char b)
{
    return (static_cast<unsigned long>(r) << 16) | (static_cast<unsigned long>(g) << 8) | b;
}

// Which pixels are to be transparent. The alpha channel goes; their colour
// becomes that of a visible pixel, so that they take no palette entry.
std::vector<bool> TakeTransparency(wxImage& image)
{
    const size_t count = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    std::vector<bool> transparent(count, false);
    if (image.HasMask() && !image.HasAlpha())
        image.InitAlpha();
    if (!image.HasAlpha())
        return transparent;

    const unsigned char* alpha = image.GetAlpha();
    unsigned char* rgb = image.GetData();
    size_t visible = count;
    for (size_t i = 0; i < count; ++i) {
        transparent[i] = alpha[i] < wxIMAGE_ALPHA_THRESHOLD;
        if (!transparent[i] && visible == count)
            visible = i;
    }
    image.ClearAlpha();
    for (size_t i = 0; i < count; ++i)
        if (transparent[i] && visible < count)
            for (int c = 0; c < 3; ++c)
                rgb[3 * i + c] = rgb[3 * visible + c];
    return transparent;
}

void UseExactPalette(wxImage& image)
{
    wxImageHistogram histogram;
    image.ComputeHistogram(histogram);
    std::vector<unsigned char> r, g, b;
    for (const auto& entry : histogram) {
        r.push_back(static_cast<unsigned char>(entry.first >> 16));
        g.push_back(static_cast<unsigned char>(entry.first >> 8));
        b.push_back(static_cast<unsigned char>(entry.first));
    }
    image.SetPalette(wxPalette(static_cast<int>(r.size()), r.data(), g.data(), b.data()));
}

void Quantize(wxImage& image, int colours)
{
    wxImage quantized;
    // No reserved system colours: every entry goes to the image itself.
    if (wxQuantize::Quantize(image, quantized, colours, nullptr, wxQUANTIZE_FILL_DESTINATION_IMAGE))
        image = quantized;
}

// The first colour that the palette does not hold.
unsigned long UnusedColour(const wxPalette& palette)
{
    std::set<unsigned long> used;
    for (int i = 0; i < palette.GetColoursCount(); ++i) {
        unsigned char r, g, b;
        if (palette.GetRGB(i, &r, &g, &b))
            used.insert(Packed(r, g, b));
    }
    unsigned long colour = 0;
    while (used.count(colour))
        ++colour;
    return colour;
}

}  // namespace

void ReduceToGifPalette(wxImage& image)
{
    const std::vector<bool> transparent = TakeTransparency(image);
    bool anyTransparent = false;
    for (bool t : transparent)
        anyTransparent = anyTransparent || t;

    // The mask colour takes the last entry when there is one.
    const int colours = anyTransparent ? 255 : 256;
    if (image.CountColours(colours) > static_cast<unsigned long>(colours))
        Quantize(image, colours);
    // The quantizer's own palette is padded to 256 entries with black; one
    // made of the colours actually used leaves room for the mask.
    UseExactPalette(image);
    if (!anyTransparent)
        return;

    const unsigned long mask = UnusedColour(image.GetPalette());
    const unsigned char r = static_cast<unsigned char>(mask >> 16);
    const unsigned char g = static_cast<unsigned char>(mask >> 8);
    const unsigned char b = static_cast<unsigned char>(mask);
    unsigned char* rgb = image.GetData();
    for (size_t i = 0; i < transparent.size(); ++i)
        if (transparent[i]) {
            rgb[3 * i] = r;
            rgb[3 * i + 1] = g;
            rgb[3 * i + 2] = b;
        }
    image.SetMaskColour(r, g, b);
}
