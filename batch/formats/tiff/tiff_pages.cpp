/*
 * Encodes a list of images as one TIFF in memory, a directory for each page. For each image the
 * tags are set first, then the interleaved rows are written, then the directory is closed off,
 * which readies the handle for the next page. The first page that fails ends the work, and the
 * output is replaced only on success.
 */
#include "batch/formats/tiff/tiff_pages.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <tiffio.h>

#include "batch/formats/tiff/tiff_memory.h"
#include "batch/formats/tiff/tiff_page_tags.h"

namespace {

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
    // Called after the photometric tag is set, as it replaces that tag for a JPEG page without
    // alpha.
    SetCompression(tiff, image, alpha);
    if (alpha) {
        // As the toolkit writes it, so that its reader, which would
        // premultiply an alpha declared unassociated, gives the colours back.
        const uint16_t extra[] = {EXTRASAMPLE_UNSPECIFIED};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    SetResolution(tiff, image);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));

    // wxImage keeps colours and alpha in separate planes, so each row is woven together here, 3 or
    // 4 bytes a pixel.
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
    TiffMemoryFile file;
    TIFF* tiff = OpenTiffInMemory(file, "w");
    bool written = tiff != nullptr && !pages.empty();
    for (size_t i = 0; written && i < pages.size(); ++i)
        written = WritePage(tiff, pages[i]);
    // Closed on failure too, and before the bytes are moved out, since libtiff may still write to
    // them while closing.
    if (tiff)
        TIFFClose(tiff);
    if (!written)
        return false;
    encoded = std::move(file.bytes);
    return true;
}
