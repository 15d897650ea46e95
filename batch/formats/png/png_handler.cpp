#include "batch/formats/png/png_handler.h"

#include <csetjmp>
#include <vector>

#include <png.h>

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/stream.h>

#include "batch/formats/chroma.h"
#include "batch/formats/png/png_row_writer.h"

namespace {

// What the toolkit's handler writes as it does: 8-bit colour, with or
// without alpha, with no filter of the caller's choosing.
bool WritesItself(const wxImage& image)
{
    return (!image.HasOption(wxIMAGE_OPTION_PNG_FORMAT) ||
            image.GetOptionInt(wxIMAGE_OPTION_PNG_FORMAT) == wxPNG_TYPE_COLOUR) &&
           (!image.HasOption(wxIMAGE_OPTION_PNG_BITDEPTH) ||
            image.GetOptionInt(wxIMAGE_OPTION_PNG_BITDEPTH) == 8) &&
           !image.HasOption(wxIMAGE_OPTION_PNG_FILTER) && !image.HasMask()
#if wxUSE_PALETTE
           && !image.HasPalette()
#endif
        ;
}

// libpng requires that an error handler does not return, so this jumps. The error pointer is the
// jump buffer in SaveFile's frame, and its target exists only while WriteImage runs: libpng calls
// that can fail belong there, after setjmp.
void JumpOnError(png_structp png, png_const_charp)
{
    std::longjmp(*static_cast<std::jmp_buf*>(png_get_error_ptr(png)), 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

void WriteToStream(png_structp png, png_bytep data, size_t length)
{
    static_cast<wxOutputStream*>(png_get_io_ptr(png))->Write(data, length);
}

// Given in place of a null pointer, for which libpng would fall back to its stdio flush and take
// the wxOutputStream for a FILE.
void NoFlush(png_structp) {}

// The compression options the toolkit's handler takes. A buffer too small
// for zlib is one libpng refuses to take, keeping its own.
PngCompression CompressionOf(const wxImage& image)
{
    PngCompression compression;
    if (image.HasOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL))
        compression.level = image.GetOptionInt(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL);
    if (image.HasOption(wxIMAGE_OPTION_PNG_COMPRESSION_MEM_LEVEL))
        compression.memLevel = image.GetOptionInt(wxIMAGE_OPTION_PNG_COMPRESSION_MEM_LEVEL);
    if (image.HasOption(wxIMAGE_OPTION_PNG_COMPRESSION_STRATEGY))
        compression.strategy = image.GetOptionInt(wxIMAGE_OPTION_PNG_COMPRESSION_STRATEGY);
    if (image.HasOption(wxIMAGE_OPTION_PNG_COMPRESSION_BUFFER_SIZE) &&
        image.GetOptionInt(wxIMAGE_OPTION_PNG_COMPRESSION_BUFFER_SIZE) >= 6)
        compression.bufferSize =
            static_cast<size_t>(image.GetOptionInt(wxIMAGE_OPTION_PNG_COMPRESSION_BUFFER_SIZE));
    return compression;
}

// How the copy's pixels are stored: a picture the pipeline marks as
// brightness alone (one with a grey profile, which fits one channel only)
// as grey, else as colour; with alpha where the image has it.
struct PngLayout {
    bool grey;
    bool alpha;

    int Channels() const { return (grey ? 1 : 3) + (alpha ? 1 : 0); }
    int ColourType() const
    {
        return grey ? (alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY)
                    : (alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB);
    }
};

PngLayout LayoutOf(const wxImage& image)
{
    return {GetChromaOption(image) == Chroma::None, image.HasAlpha()};
}

// Rows in the layout's channels, made from the image's colours (the first,
// for grey: a grey picture's three are alike) and alpha, two at a time: the
// row being written and the one before it, which the filters look at. An
// RGB picture's rows are the image's own.
class InterleavedRows {
public:
    InterleavedRows(const wxImage& image, PngLayout layout)
        : m_image(image), m_layout(layout), m_width(static_cast<size_t>(image.GetWidth())),
          m_rows(layout.grey || layout.alpha ? 2 * layout.Channels() * m_width : 0)
    {
    }

    const unsigned char* Row(int y)
    {
        const unsigned char* rgb = m_image.GetData() + 3 * m_width * size_t(y);
        if (m_rows.empty())
            return rgb;
        const size_t channels = size_t(m_layout.Channels());
        unsigned char* out = m_rows.data() + (y % 2) * channels * m_width;
        const unsigned char* alpha =
            m_layout.alpha ? m_image.GetAlpha() + m_width * size_t(y) : nullptr;
        for (size_t x = 0; x < m_width; ++x, rgb += 3) {
            unsigned char* pixel = out + channels * x;
            *pixel++ = rgb[0];
            if (!m_layout.grey) {
                *pixel++ = rgb[1];
                *pixel++ = rgb[2];
            }
            if (alpha)
                *pixel = alpha[x];
        }
        return out;
    }

private:
    const wxImage& m_image;
    PngLayout m_layout;
    // Must stay declared before m_rows, whose size is computed from it.
    size_t m_width;
    std::vector<unsigned char> m_rows;
};

// Kept apart from SaveFile so that no object with a destructor lives in the
// frame that a libpng error jumps back to.
bool WriteImage(png_structp png, png_infop info, std::jmp_buf& jump, const wxImage& image,
                PngLayout layout, int resX, int resY, InterleavedRows& interleaved,
                PngRowWriter& rows)
{
    if (setjmp(jump))
        return false;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 layout.ColourType(), PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    if (resX && resY)
        png_set_pHYs(png, info, static_cast<png_uint_32>(resX), static_cast<png_uint_32>(resY),
                     PNG_RESOLUTION_METER);
    const png_byte colour = layout.grey ? 0 : 8;
    png_color_8 bits{colour, colour, colour, static_cast<png_byte>(layout.grey ? 8 : 0),
                     static_cast<png_byte>(layout.alpha ? 8 : 0)};
    png_set_sBIT(png, info, &bits);
    png_write_info(png, info);

    const unsigned char* previous = nullptr;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = interleaved.Row(y);
        rows.Write(row, previous);
        previous = row;
    }
    rows.Finish();
    return true;
}

}  // namespace

bool PngHandler::SaveFile(wxImage* image, wxOutputStream& stream, bool verbose)
{
    if (!WritesItself(*image))
        return wxPNGHandler::SaveFile(image, stream, verbose);

    // The resolution as the toolkit's handler writes it: pixels per metre.
    int resX = 0, resY = 0;
    switch (GetResolutionFromOptions(*image, &resX, &resY)) {
    case wxIMAGE_RESOLUTION_INCHES:
        resX = int(resX * (10000.0 / 254));
        resY = int(resY * (10000.0 / 254));
        break;
    case wxIMAGE_RESOLUTION_CM:
        resX *= 100;
        resY *= 100;
        break;
    default:
        break;
    }

    std::jmp_buf jump;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &jump, JumpOnError, IgnoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const PngLayout layout = LayoutOf(*image);
    InterleavedRows interleaved(*image, layout);
    bool written = false;
    if (info) {
        png_set_write_fn(png, &stream, WriteToStream, NoFlush);
        PngRowWriter rows(png, {image->GetWidth(), image->GetHeight()}, layout.Channels(),
                          CompressionOf(*image));
        written = WriteImage(png, info, jump, *image, layout, resX, resY, interleaved, rows);
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!written && verbose)
        wxLogError("%s", _("libpng could not write it"));
    return written;
}
