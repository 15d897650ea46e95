#include "batch/headers/image_header.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

#include <wx/intl.h>

#include "batch/formats/jpeg/jpeg_precision.h"
#include "batch/formats/jpeg/jpeg_quality.h"
#include "batch/formats/bitmap_types.h"
#include "batch/formats/jpeg/jpeg_tables.h"
#include "batch/headers/format_header_readers.h"

namespace {

// The toolkit's TGA and PCX decoders read a header of fixed size whether or
// not the file holds that many bytes, and go on with whatever was in memory
// for the rest. (TGA's check, which has no magic number, does the same, so
// it may take any short file for a TGA image.)
constexpr size_t kTgaHeaderSize = 18;
constexpr size_t kPcxHeaderSize = 128;

// TGA keeps the picture's origin beside its size; the toolkit takes the
// difference as the size.
ClaimedSize TgaSize(ByteView& view)
{
    return {static_cast<long long>(view.U16(12)) - view.U16(8),
            static_cast<long long>(view.U16(14)) - view.U16(10)};
}

// PCX stores the corners, inclusive; the toolkit takes the difference in
// unsigned arithmetic, so a last corner before the first one wraps around.
ClaimedSize PcxSize(ByteView& view)
{
    const std::uint32_t width = std::uint32_t{view.U16(8)} - view.U16(4) + 1;
    const std::uint32_t height = std::uint32_t{view.U16(10)} - view.U16(6) + 1;
    return {width, height};
}

// The fewest bytes of pixel data that can hold a TGA picture: every pixel
// stored as it is, or, run-length coded, a packet of 1 byte and one pixel
// for each 128 pixels.
long long LeastTgaData(ByteView& view, long long pixels)
{
    const std::uint8_t type = view.U8(2);
    const long long pixelBytes = (view.U8(16) + 7) / 8;
    const bool runLengths = type >= 9 && type <= 11;
    if (pixelBytes == 0 || pixels > LLONG_MAX / 8)
        return 0;
    return runLengths ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes;
}

void ReadTgaHeader(ByteView& view, ImageHeader& header)
{
    if (view.Size() < kTgaHeaderSize) {
        header.flaw = _("it is too short to be an image");
        return;
    }
    header.images.push_back(TgaSize(view));
    // The decoder looks colours up in the map for these types without
    // checking that there is one, and stores the map's entries from the
    // declared first index on, past the end of its own copy.
    const bool hasMap = view.U8(1) == 1;
    const std::uint8_t type = view.U8(2);
    if ((type == 1 || type == 9) && !hasMap)
        header.flaw = _("it is colour-mapped but has no colour map");
    else if (hasMap && view.U16(3) != 0)
        header.flaw = _("its colour map does not start at its first entry");
    // The decoder reads on past the end of the data, making up every pixel
    // there is none for: 26 bytes claiming 16392 x 15360 pixels took 2 GB
    // and made a copy of 227 MB.
    const long long mapBytes = hasMap ? view.U16(5) * ((view.U8(7) + 7LL) / 8) : 0;
    const long long dataStart = static_cast<long long>(kTgaHeaderSize) + view.U8(0) + mapBytes;
    const long long data = static_cast<long long>(view.Size()) - dataStart;
    if (header.flaw.empty() && data < LeastTgaData(view, PixelCount(header.images.back())))
        header.flaw = _("its data is far too short for the picture its header claims");
}

void ReadPcxHeader(ByteView& view, ImageHeader& header)
{
    if (view.Size() < kPcxHeaderSize) {
        header.flaw = _("it is too short to be an image");
        return;
    }
    const std::uint8_t version = view.U8(1);
    const std::uint8_t bitsPerPixel = view.U8(3);
    const std::uint8_t planes = view.U8(65);
    const std::uint16_t bytesPerLine = view.U16(66);
    const ClaimedSize size = PcxSize(view);
    const bool decoded = version >= 5 && bitsPerPixel == 8 && (planes == 1 || planes == 3);
    if (view.CutShort() || !decoded)
        return;
    header.images.push_back(size);
    // Each row is read into a buffer of this many bytes per plane and then
    // copied out as `width` pixels, without a check that they fit.
    if (bytesPerLine < size.width)
        header.flaw = _("its rows are declared shorter than its width");
}

void AddSize(ClaimedSize size, ByteView& view, ImageHeader& header)
{
    if (!view.CutShort())
        header.images.push_back(size);
}

// A PNG of grey samples (colour types 0 and 4, with or without alpha) is
// grey to its copies as a grey JPEG is: one channel where they can hold it.
void ReadPngHeader(ByteView& view, ImageHeader& header)
{
    AddSize(PngSize(view, 0), view, header);
    constexpr size_t kColourTypeAt = 25;
    const std::uint8_t colourType = view.U8(kColourTypeAt);
    if (!view.CutShort() && (colourType == 0 || colourType == 4))
        header.chroma = Chroma::None;
}

void ReadJpegHeader(const Bytes& file, ImageHeader& header)
{
    if (const std::optional<JpegHeader> jpeg = ::ReadJpegHeader(file)) {
        header.images.push_back({jpeg->size.width, jpeg->size.height});
        header.quality = EstimateJpegQuality(jpeg->tables);
        header.evenSubsampling = jpeg->evenSubsampling;
        header.chroma = jpeg->chroma;
        return;
    }
    // libjpeg, as the toolkit uses it, decodes 8-bit samples only; the
    // others would be reported as a damaged file.
    const int precision = JpegSamplePrecision(file);
    if (precision != 0 && precision != 8)
        header.flaw = wxString::Format(_("it is a %d-bit JPEG, which cannot be read"), precision);
}

void ReadHeaderOf(const Bytes& file, wxBitmapType type, ByteView& view, ImageHeader& header)
{
    if (type == kBitmapTypeWebp)
        return ReadWebpHeader(view, header);
    if (type == kBitmapTypeAvif || type == kBitmapTypeHeif)
        return ReadIsoImageHeader(view, header);
    if (type == kBitmapTypeJxl)
        return ReadJxlHeader(view, header);
#if TOSKAVEL_RAW
    if (type == kBitmapTypeRaw)
        return ReadRawHeader(file, header);
#endif
    switch (type) {
    case wxBITMAP_TYPE_BMP:
        return AddSize(DibSize(view, 14, false), view, header);
    case wxBITMAP_TYPE_PNG:
        return ReadPngHeader(view, header);
    case wxBITMAP_TYPE_JPEG:
        return ReadJpegHeader(file, header);
    case wxBITMAP_TYPE_TIFF:
        return ReadTiffHeader(view, header);
    case wxBITMAP_TYPE_GIF:
        return ReadGifHeader(view, header);
    case wxBITMAP_TYPE_PNM:
        return ReadPnmHeader(file, header);
    case wxBITMAP_TYPE_PCX:
        return ReadPcxHeader(view, header);
    case wxBITMAP_TYPE_ICO:
    case wxBITMAP_TYPE_CUR:
        return ReadIconHeader(view, 0, header);
    case wxBITMAP_TYPE_ANI:
        return ReadAniHeader(view, header);
    case wxBITMAP_TYPE_TGA:
        return ReadTgaHeader(view, header);
    case wxBITMAP_TYPE_XPM:
        return ReadXpmHeader(file, header);
    case wxBITMAP_TYPE_IFF:
        // The toolkit decodes this format too, trusting every length in the
        // file; it is none of those this program handles, so it is refused.
        header.flaw = _("it is an IFF picture, a format this program does not read");
        return;
    default:
        return;
    }
}

}  // namespace

long long PixelCount(ClaimedSize size)
{
    if (size.width <= 0 || size.height <= 0)
        return 0;
    if (size.height > LLONG_MAX / size.width)
        return LLONG_MAX;
    return size.width * size.height;
}

ClaimedSize PngSize(ByteView& view, size_t at)
{
    return {view.U32(at + 16, true), view.U32(at + 20, true)};
}

ClaimedSize DibSize(ByteView& view, size_t at, bool inIcon)
{
    const bool oldStyle = view.U32(at) == 12;
    long long width = oldStyle ? static_cast<std::int16_t>(view.U16(at + 4))
                               : static_cast<std::int32_t>(view.U32(at + 4));
    long long height = oldStyle ? static_cast<std::int16_t>(view.U16(at + 6))
                                : static_cast<std::int32_t>(view.U32(at + 8));
    if (inIcon)
        height /= 2;
    // A negative height only says the rows are stored top down.
    return {width, std::llabs(height)};
}

ImageHeader ReadImageHeader(const Bytes& file, wxBitmapType type)
{
    ImageHeader header;
    ByteView view(file);
    ReadHeaderOf(file, type, view, header);
    return header;
}
