#include "batch/formats/tiff/tiff_page_tags.h"

#include <wx/imagtiff.h>

namespace {

// The compression a page is written with: the one its source was stored
// with (as the toolkit's reader records it), or LZW for a picture that comes
// from another format. Schemes outside the usual few fall back to LZW too.
uint16_t CompressionOf(const wxImage& image)
{
    if (!image.HasOption(wxIMAGE_OPTION_TIFF_COMPRESSION))
        return COMPRESSION_LZW;
    switch (image.GetOptionInt(wxIMAGE_OPTION_TIFF_COMPRESSION)) {
    case COMPRESSION_NONE:
        return COMPRESSION_NONE;
    case COMPRESSION_PACKBITS:
        return COMPRESSION_PACKBITS;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return COMPRESSION_ADOBE_DEFLATE;
    case COMPRESSION_OJPEG:
    case COMPRESSION_JPEG:
        return COMPRESSION_JPEG;
    default:
        return COMPRESSION_LZW;
    }
}

// The quality of a page stored as JPEG: the one asked for, or 90.
int JpegQualityOf(const wxImage& image)
{
    const int quality = image.GetOptionInt(wxIMAGE_OPTION_QUALITY);
    return quality >= 1 && quality <= 100 ? quality : 90;
}

}  // namespace

void SetResolution(TIFF* tiff, const wxImage& image)
{
    const int unit = image.GetOptionInt(wxIMAGE_OPTION_RESOLUTIONUNIT);
    if (unit != wxIMAGE_RESOLUTION_INCHES && unit != wxIMAGE_RESOLUTION_CM)
        return;
    double x = 0, y = 0;
    if (!image.GetOption(wxIMAGE_OPTION_RESOLUTIONX).ToCDouble(&x) ||
        !image.GetOption(wxIMAGE_OPTION_RESOLUTIONY).ToCDouble(&y))
        if (image.GetOption(wxIMAGE_OPTION_RESOLUTION).ToCDouble(&x))
            y = x;
    if (x <= 0 || y <= 0)
        return;
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT,
                 unit == wxIMAGE_RESOLUTION_INCHES ? RESUNIT_INCH : RESUNIT_CENTIMETER);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(x));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(y));
}

void SetLayout(TIFF* tiff, PixelSize size, TiffLayout layout)
{
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(size.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(size.height));
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, layout.Samples());
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                 layout.grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    if (layout.alpha) {
        // RGB's as the toolkit writes it, so that its reader, which would
        // premultiply an alpha declared unassociated, gives the colours
        // back; grey's as it is, which that reader takes as it is.
        const uint16_t extra[] = {layout.grey ? uint16_t{EXTRASAMPLE_UNASSALPHA}
                                              : uint16_t{EXTRASAMPLE_UNSPECIFIED}};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
}

void SetCompression(TIFF* tiff, const wxImage& image, TiffLayout layout)
{
    const uint16_t compression = CompressionOf(image);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    if (compression == COMPRESSION_LZW || compression == COMPRESSION_ADOBE_DEFLATE) {
        // Neighbouring pixels of a photo differ little: their differences
        // compress far better than the values themselves.
        TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        if (compression == COMPRESSION_ADOBE_DEFLATE)
            TIFFSetField(tiff, TIFFTAG_ZIPQUALITY, kTiffDeflateLevel);
    } else if (compression == COMPRESSION_JPEG) {
        TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, JpegQualityOf(image));
        // Colour without alpha is stored as YCbCr like any JPEG, from RGB rows.
        if (!layout.grey && !layout.alpha) {
            TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
            TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        }
    }
}
