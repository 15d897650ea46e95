/*
 * Encodes a list of images as the pages of one TIFF built in memory. For each image the tags are
 * set first, then the rows are interleaved one at a time into a reused buffer and written, then
 * the directory is written to end the page. The first page that fails stops the work, and the
 * caller's bytes are replaced only on success.
 */
#include "batch/formats/tiff/tiff_pages.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <tiffio.h>

#include "batch/formats/chroma.h"
#include "batch/formats/tiff/tiff_memory.h"
#include "batch/formats/tiff/tiff_page_tags.h"

namespace {

bool WritePage(TIFF* tiff, const wxImage& image)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    // A picture the pipeline marks as brightness alone (one with a grey
    // profile, which fits one channel only) is stored grey.
    const TiffLayout layout{GetChromaOption(image) == Chroma::None, image.HasAlpha()};
    const int samples = layout.Samples();
    SetLayout(tiff, {width, height}, layout);
    SetCompression(tiff, image, layout);
    SetResolution(tiff, image);
    // Asked for once layout and compression are set, since the strip size libtiff proposes depends
    // on both.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));

    std::vector<unsigned char> row(static_cast<size_t>(width) * samples);
    const unsigned char* rgb = image.GetData();
    const unsigned char* opacity = image.GetAlpha();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, rgb += 3) {
            unsigned char* pixel = row.data() + static_cast<size_t>(x) * samples;
            *pixel++ = rgb[0];
            if (!layout.grey) {
                *pixel++ = rgb[1];
                *pixel++ = rgb[2];
            }
            // Without alpha the opacity pointer is null and must not be read.
            if (layout.alpha)
                *pixel = *opacity++;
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
    // Closed before the bytes are taken: closing flushes what libtiff still holds into `file`.
    if (tiff)
        TIFFClose(tiff);
    if (!written)
        return false;
    encoded = std::move(file.bytes);
    return true;
}
