#include "batch/formats/tiff/tiff_pages.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <tiffio.h>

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

void SetTiffCompression(TIFF* tiff, const wxImage& image, bool alpha)
{
    const uint16_t compression = CompressionOf(image);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    if (compression == COMPRESSION_LZW || compression == COMPRESSION_ADOBE_DEFLATE) {
        // Neighbouring pixels of a photo differ little: their differences
        // compress far better than the values themselves.
        TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    } else if (compression == COMPRESSION_JPEG) {
        TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, JpegQualityOf(image));
        // Without alpha, stored as YCbCr like any JPEG, from RGB rows.
        if (!alpha) {
            TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
            TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        }
    }
}


namespace {

// A file in memory for libtiff, which also reads back and seeks in what it
// writes.
struct MemoryFile {
    Bytes bytes;
    toff_t at = 0;
};

MemoryFile& FileOf(thandle_t handle)
{
    return *static_cast<MemoryFile*>(handle);
}

tmsize_t ReadMemory(thandle_t handle, void* buffer, tmsize_t size)
{
    MemoryFile& file = FileOf(handle);
    if (size < 0 || file.at >= file.bytes.size())
        return 0;
    const size_t count = std::min(static_cast<size_t>(size), file.bytes.size() - file.at);
    std::memcpy(buffer, file.bytes.data() + file.at, count);
    file.at += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t WriteMemory(thandle_t handle, void* buffer, tmsize_t size)
{
    MemoryFile& file = FileOf(handle);
    if (size < 0)
        return -1;
    const size_t end = file.at + static_cast<size_t>(size);
    if (end > file.bytes.size())
        file.bytes.resize(end);
    std::memcpy(file.bytes.data() + file.at, buffer, static_cast<size_t>(size));
    file.at = end;
    return size;
}

toff_t SeekMemory(thandle_t handle, toff_t offset, int whence)
{
    MemoryFile& file = FileOf(handle);
    const toff_t base = whence == SEEK_CUR ? file.at : whence == SEEK_END ? file.bytes.size() : 0;
    file.at = base + offset;
    return file.at;
}

int CloseMemory(thandle_t)
{
    return 0;
}

toff_t SizeOfMemory(thandle_t handle)
{
    return FileOf(handle).bytes.size();
}

int MapNothing(thandle_t, void**, toff_t*)
{
    return 0;
}

void UnmapNothing(thandle_t, void*, toff_t) {}

// The resolution as the toolkit's handlers record it: both sides, or one
// value for both, in inches or centimetres.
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

bool WritePage(TIFF* tiff, const wxImage& image)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const bool alpha = image.HasAlpha();
    const int samples = alpha ? 4 : 3;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    SetTiffCompression(tiff, image, alpha);
    if (alpha) {
        // As the toolkit writes it, so that its reader, which would
        // premultiply an alpha declared unassociated, gives the colours back.
        const uint16_t extra[] = {EXTRASAMPLE_UNSPECIFIED};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    SetResolution(tiff, image);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));

    std::vector<unsigned char> row(static_cast<size_t>(width) * samples);
    const unsigned char* rgb = image.GetData();
    const unsigned char* opacity = image.GetAlpha();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, rgb += 3) {
            unsigned char* pixel = row.data() + static_cast<size_t>(x) * samples;
            pixel[0] = rgb[0];
            pixel[1] = rgb[1];
            pixel[2] = rgb[2];
            if (alpha)
                pixel[3] = *opacity++;
        }
        if (TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0) < 0)
            return false;
    }
    return TIFFWriteDirectory(tiff) != 0;
}

}  // namespace

bool EncodeTiffPages(const std::vector<wxImage>& pages, Bytes& encoded)
{
    MemoryFile file;
    TIFF* tiff = TIFFClientOpen("output", "w", &file, ReadMemory, WriteMemory, SeekMemory,
                                CloseMemory, SizeOfMemory, MapNothing, UnmapNothing);
    bool written = tiff != nullptr && !pages.empty();
    for (size_t i = 0; written && i < pages.size(); ++i)
        written = WritePage(tiff, pages[i]);
    if (tiff)
        TIFFClose(tiff);
    if (!written)
        return false;
    encoded = std::move(file.bytes);
    return true;
}
