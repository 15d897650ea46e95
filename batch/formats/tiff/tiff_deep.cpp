/*
 * Reads 16-bit grey or RGB TIFFs, with or without alpha, from memory into a DeepImage, and writes
 * a DeepImage back as such a TIFF. ReadDeepTiff settles the kind first, then weighs the claimed
 * size against the stored bytes before allocating, decodes strips or tiles, and finally divides
 * out associated alpha. The compression it records in the image is what CompressionFor later
 * consults for WriteDeepTiff. Both directions go through a TiffMemoryFile, which has to outlive
 * the libtiff handle opened on it.
 */
#include "batch/formats/tiff/tiff_deep.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <wx/image.h>

#include "batch/base/owned.h"
#include "batch/formats/tiff/tiff_memory.h"
#include "batch/formats/tiff/tiff_field.h"

namespace {

using TiffHandle = Owned<TIFF, TIFFClose>;

// Whether the page is of a kind read here, and how many of its samples are
// colours and whether the alpha after them is associated.
bool IsDeepKind(TIFF* tiff, int& channels, bool& associated)
{
    if (TIFFNumberOfDirectories(tiff) != 1 || Field<uint16_t>(tiff, TIFFTAG_BITSPERSAMPLE, 1) != 16 ||
        Field<uint16_t>(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT) != SAMPLEFORMAT_UINT ||
        Field<uint16_t>(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) != PLANARCONFIG_CONTIG ||
        Field<uint16_t>(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) != ORIENTATION_TOPLEFT)
        return false;
    const uint16_t photometric = Field<uint16_t>(tiff, TIFFTAG_PHOTOMETRIC, 0xFFFF);
    // Zero marks every other photometric kind, palette and white-is-zero grey among them, and
    // makes the last line refuse the page.
    const int colours = photometric == PHOTOMETRIC_MINISBLACK ? 1
                        : photometric == PHOTOMETRIC_RGB      ? 3
                                                              : 0;
    channels = Field<uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    associated = extraCount == 1 && extra && extra[0] == EXTRASAMPLE_ASSOCALPHA;
    // RGB passes with three samples, or with four when exactly one is declared extra. That one is
    // taken as alpha even if its type is not given, but only a declared associated alpha is
    // divided out.
    return colours > 0 && (channels == colours || (channels == colours + 1 && extraCount == 1));
}

void ReadResolution(TIFF* tiff, DeepImage& image)
{
    float x = 0, y = 0;
    const uint16_t unit = Field<uint16_t>(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_NONE);
    // All or nothing: without a real unit and two positive values, the image's resolution is left
    // as it was.
    if ((unit != RESUNIT_INCH && unit != RESUNIT_CENTIMETER) ||
        TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x) != 1 ||
        TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y) != 1 || x <= 0 || y <= 0)
        return;
    image.resolution = {unit == RESUNIT_INCH ? wxIMAGE_RESOLUTION_INCHES : wxIMAGE_RESOLUTION_CM,
                        x, y};
}

bool ReadStrips(TIFF* tiff, DeepImage& image)
{
    // Rows are asked for from the top down, the order in which libtiff can decode compressed
    // strips without starting them again.
    for (int y = 0; y < image.height; ++y)
        if (TIFFReadScanline(tiff, image.Row(y), static_cast<uint32_t>(y), 0) < 0)
            return false;
    return true;
}

// The most any of TIFF's compressions makes of a byte (LZW, about 4096).
constexpr uint64_t kMostCompression = 4096;

// The bytes of a page's stored strips or tiles: in all, and of the largest.
struct StoredBytes {
    uint64_t total = 0, largest = 0;
};

bool ReadStoredBytes(TIFF* tiff, StoredBytes& stored)
{
    uint64_t* counts = nullptr;
    const bool tiled = TIFFIsTiled(tiff);
    if (TIFFGetField(tiff, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &counts) != 1 ||
        !counts)
        return false;
    // One count for each strip or tile; the array is libtiff's own and is not freed here.
    // DataCanHold uses the total, ReadTiles the largest.
    const uint32_t parts = tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    for (uint32_t i = 0; i < parts; ++i) {
        stored.total += counts[i];
        stored.largest = std::max(stored.largest, counts[i]);
    }
    return true;
}

bool ReadTiles(TIFF* tiff, DeepImage& image)
{
    const uint32_t tileWidth = Field<uint32_t>(tiff, TIFFTAG_TILEWIDTH, 0);
    const uint32_t tileHeight = Field<uint32_t>(tiff, TIFFTAG_TILELENGTH, 0);
    // A tile may be larger than the picture, but not than the largest
    // stored one could make: it is asked for whole.
    StoredBytes stored;
    // A 256 by 256 tile of 16-bit RGB takes 393216 bytes, and 393216 / 4096 = 96, so the page is
    // refused if its largest stored tile has fewer than 96 bytes.
    if (tileWidth == 0 || tileHeight == 0 || TIFFTileSize(tiff) <= 0 ||
        !ReadStoredBytes(tiff, stored) ||
        static_cast<uint64_t>(TIFFTileSize(tiff)) / kMostCompression > stored.largest)
        return false;
    // The size is in bytes and the buffer in 16-bit samples; the one added covers an odd size.
    std::vector<uint16_t> tile(static_cast<size_t>(TIFFTileSize(tiff)) / 2 + 1);
    const size_t pixelSamples = static_cast<size_t>(image.channels);
    for (uint32_t top = 0; top < static_cast<uint32_t>(image.height); top += tileHeight)
        for (uint32_t left = 0; left < static_cast<uint32_t>(image.width); left += tileWidth) {
            if (TIFFReadTile(tiff, tile.data(), left, top, 0, 0) < 0)
                return false;
            // Tiles at the right and bottom edges are decoded whole but copied only as far as the
            // picture goes: at a width of 600, the 256-wide tile starting at 512 gives 88 columns.
            const uint32_t rows = std::min(tileHeight, static_cast<uint32_t>(image.height) - top);
            const uint32_t columns = std::min(tileWidth, static_cast<uint32_t>(image.width) - left);
            for (uint32_t row = 0; row < rows; ++row)
                std::memcpy(image.Row(static_cast<int>(top + row)) + left * pixelSamples,
                            tile.data() + row * tileWidth * pixelSamples,
                            columns * pixelSamples * sizeof(uint16_t));
        }
    return true;
}

// Whether the stored strips or tiles, at the most any of TIFF's compressions
// makes of a byte, could hold the picture: one that cannot is refused
// before its memory is asked for.
bool DataCanHold(TIFF* tiff, uint32_t width, uint32_t height, int channels)
{
    StoredBytes stored;
    // Two bytes a sample: 1000 by 1000 RGB is 6000000 bytes, and / 4096 makes 1464, the fewest
    // stored bytes accepted.
    return ReadStoredBytes(tiff, stored) &&
           2ull * width * static_cast<unsigned>(channels) * height / kMostCompression <=
               stored.total;
}

// Associated alpha: each colour was multiplied by it.
void DivideAlphaOut(DeepImage& image)
{
    const int colours = image.channels - 1;
    for (size_t at = 0; at < image.samples.size(); at += static_cast<size_t>(image.channels)) {
        const uint32_t alpha = image.samples[at + static_cast<size_t>(colours)];
        for (int c = 0; c < colours; ++c) {
            uint16_t& v = image.samples[at + static_cast<size_t>(c)];
            // Scaled back to the full range and rounded: a colour of 10000 under an alpha of 32768
            // becomes 20000. A colour above its alpha would pass 65535 and is capped, and an alpha
            // of zero gives black instead of a division by zero. The largest product, 65535 *
            // 65535 plus half the alpha, still fits 32 bits.
            v = alpha == 0 ? 0
                           : static_cast<uint16_t>(
                                 std::min<uint32_t>(65535, (v * 65535u + alpha / 2) / alpha));
        }
    }
}

// The source's own compression where it holds 16-bit samples, else (JPEG,
// a scheme outside the usual few, a source in another format) LZW.
uint16_t CompressionFor(const DeepImage& image)
{
    switch (image.tiffCompression) {
    case COMPRESSION_NONE:
    case COMPRESSION_PACKBITS:
        return static_cast<uint16_t>(image.tiffCompression);
    // Both deflate codes are written as the Adobe one.
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return COMPRESSION_ADOBE_DEFLATE;
    default:
        return COMPRESSION_LZW;
    }
}

}  // namespace

DeepRead ReadDeepTiff(const Bytes& file, DeepImage& image)
{
    TiffMemoryFile memory;
    // Declared before the handle so that it is destroyed after it: closing the handle may still
    // call on the memory file.
    memory.reading = &file;
    const TiffHandle tiff(OpenTiffInMemory(memory, "rm"));
    int channels = 0;
    bool associated = false;
    // NotDeep leaves `image` untouched. From here on a failure is Failed, and the image may
    // already be allocated and partly filled.
    if (!tiff || !IsDeepKind(tiff.get(), channels, associated))
        return DeepRead::NotDeep;
    const uint32_t width = Field<uint32_t>(tiff.get(), TIFFTAG_IMAGEWIDTH, 0);
    const uint32_t height = Field<uint32_t>(tiff.get(), TIFFTAG_IMAGELENGTH, 0);
    // DeepImage counts its sides in int, hence the upper limit. The order matters too: DataCanHold
    // has to refuse an impossible size before Allocate asks for its memory.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF ||
        !DataCanHold(tiff.get(), width, height, channels) ||
        !image.Allocate(static_cast<int>(width), static_cast<int>(height), channels))
        return DeepRead::Failed;
    image.bits = 16;
    const bool read = TIFFIsTiled(tiff.get()) ? ReadTiles(tiff.get(), image)
                                              : ReadStrips(tiff.get(), image);
    if (!read)
        return DeepRead::Failed;
    // Done once all rows are in, so that the image holds unassociated alpha, as WriteDeepTiff
    // declares it.
    if (associated)
        DivideAlphaOut(image);
    ReadResolution(tiff.get(), image);
    image.tiffCompression = Field<uint16_t>(tiff.get(), TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    return DeepRead::Read;
}

bool WriteDeepTiff(const DeepImage& image, Bytes& encoded)
{
    TiffMemoryFile memory;
    {
        const TiffHandle tiff(OpenTiffInMemory(memory, "w"));
        if (!tiff)
            return false;
        TIFF* t = tiff.get();
        // The tags describing the layout have to be set before the first row is written, as
        // libtiff fixes them then.
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(image.width));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(image.height));
        TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, image.channels);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
        TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC,
                     image.IsGrey() ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
        const uint16_t compression = CompressionFor(image);
        // Set ahead of the predictor, a tag libtiff knows only once a compression that supports it
        // is chosen.
        TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
        // Neighbouring samples differ little: their differences compress
        // far better than the values themselves.
        if (compression == COMPRESSION_LZW || compression == COMPRESSION_ADOBE_DEFLATE)
            TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        if (image.HasAlpha()) {
            const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
            TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
        }
        const DeepResolution& resolution = image.resolution;
        if (resolution.unit != 0 && resolution.x > 0 && resolution.y > 0) {
            TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT,
                         resolution.unit == wxIMAGE_RESOLUTION_INCHES ? RESUNIT_INCH
                                                                      : RESUNIT_CENTIMETER);
            TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(resolution.x));
            TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(resolution.y));
        }
        // Passing 0 lets libtiff choose the strip's rows, which it works out from the width,
        // samples and bits set above.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
        std::vector<uint16_t> row(image.RowSamples());
        for (int y = 0; y < image.height; ++y) {
            // Each row is written from a copy because libtiff may change the buffer while
            // encoding, as the predictor does when it puts differences in place of values, and the
            // image is const.
            std::copy(image.Row(y), image.Row(y) + row.size(), row.begin());
            if (TIFFWriteScanline(t, row.data(), static_cast<uint32_t>(y), 0) < 0)
                return false;
        }
        if (!TIFFWriteDirectory(t))
            return false;
    }
    // Reached only when every row and the directory were written, so on failure `encoded` keeps
    // what it had.
    encoded = std::move(memory.bytes);
    return true;
}
