/*
 * Moves pictures of 16 bits per sample between PNG files in memory and a DeepImage through libpng.
 * ReadDeepPng and WriteDeepPng make and destroy libpng's structures and own the row pointers;
 * Decode and Encode between them do the calls that may fail. An error there goes to Fail, which
 * jumps to the setjmp at the top of the running one, and that returns false. Rows are read into
 * and written from the image's own memory.
 */
#include "batch/formats/png/png_deep.h"

#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>
#include <wx/image.h>

namespace {

// Where libpng reads from.
struct PngSource {
    // Held by reference, so the file's bytes must outlive the reading.
    const Bytes& file;
    size_t at;
};

void ReadFromBytes(png_structp png, png_bytep data, png_size_t size)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // `at` never passes the size, so the subtraction cannot wrap.
    if (source->file.size() - source->at < size)
        png_error(png, "the file ends early");
    std::memcpy(data, source->file.data() + source->at, size);
    source->at += size;
}

void WriteToBytes(png_structp png, png_bytep data, png_size_t size)
{
    auto* bytes = static_cast<Bytes*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + size);
}

void FlushNothing(png_structp) {}

// libpng's complaints are not the user's: a file it fails on goes to the
// toolkit's decoder, which reports it.
void Quiet(png_structp, png_const_charp) {}

void Fail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Kept out of ReadDeepPng so that a jump back from libpng's error skips no
// destructor: everything it owns is made before.
bool Decode(png_structp png, png_infop info, size_t fileSize, DeepImage& image,
            std::vector<png_bytep>& rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // PNG stores the high byte first; swapping makes each pair a native uint16_t, so that 0x12
    // 0x34 reads as 0x1234.
    png_set_swap(png);
#endif
    png_set_interlace_handling(png);
    // From here libpng describes the converted rows: grey with a transparent colour counts 2
    // channels, RGB with one 4. The conversions must be set before it.
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int channels = png_get_channels(png, info);
    // Deflate makes at most 1032 bytes of one: a file too short to hold its
    // picture even so is refused before the picture's memory is asked for.
    const unsigned long long rawBytes =
        (1 + 2ull * width * static_cast<unsigned>(channels)) * height;
    // Allocate stands last so that the other tests come first. 1000 by 1000 RGB makes 6001 * 1000
    // bytes, and 6001000 / 1032 gives 5814, the least file size accepted.
    if (png_get_bit_depth(png, info) != 16 || channels < 1 || channels > 4 ||
        width > 0x7FFFFFFF || height > 0x7FFFFFFF || rawBytes / 1032 > fileSize ||
        !image.Allocate(static_cast<int>(width), static_cast<int>(height), channels))
        return false;
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(image.Row(static_cast<int>(y)));
    png_read_image(png, rows.data());
    png_uint_32 x = 0, y = 0;
    int unit = 0;
    // 11811 per metre becomes 118.11 per centimetre. A pure aspect ratio or a zero leaves
    // image.resolution as it was.
    if (png_get_pHYs(png, info, &x, &y, &unit) && unit == PNG_RESOLUTION_METER && x > 0 && y > 0)
        image.resolution = {wxIMAGE_RESOLUTION_CM, x / 100.0, y / 100.0};
    return true;
}

bool Encode(png_structp png, png_infop info, const DeepImage& image, std::vector<png_bytep>& rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // Indexed by channels - 1, so the image must have 1 to 4 channels: 3 picks RGB.
    static const int kColourTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA,
                                       PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA};
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 16, kColourTypes[image.channels - 1],
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const DeepResolution& resolution = image.resolution;
    if (resolution.unit != 0 && resolution.x > 0 && resolution.y > 0) {
        // 300 per inch times 100 / 2.54 is 11811.02, rounded to 11811 per metre; a unit other than
        // inches is taken as per centimetre.
        const double perMetre = resolution.unit == wxIMAGE_RESOLUTION_INCHES ? 100 / 2.54 : 100;
        png_set_pHYs(png, info, static_cast<png_uint_32>(resolution.x * perMetre + 0.5),
                     static_cast<png_uint_32>(resolution.y * perMetre + 0.5),
                     PNG_RESOLUTION_METER);
    }
    png_write_info(png, info);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Puts the high byte first again as rows go out. libpng swaps in its own copy of each row, so
    // the image is not changed.
    png_set_swap(png);
#endif
    png_write_image(png, rows.data());
    png_write_end(png, info);
    return true;
}

}  // namespace

int PngSampleBits(const Bytes& file)
{
    // The IHDR, which a PNG has first, gives the bit depth at byte 24.
    const bool png = file.size() > 26 && png_sig_cmp(file.data(), 0, 8) == 0 &&
                     std::memcmp(file.data() + 12, "IHDR", 4) == 0;
    // Byte 24 follows the signature (8 bytes), the chunk's length and name (4 each), the width and
    // the height (4 each). Anything but a PNG gives 0.
    return png ? file[24] : 0;
}

DeepRead ReadDeepPng(const Bytes& file, DeepImage& image)
{
    if (PngSampleBits(file) != 16)
        return DeepRead::NotDeep;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        // `png` may be null here as well, which libpng's destroy functions accept.
        png_destroy_read_struct(&png, nullptr, nullptr);
        return DeepRead::Failed;
    }
    PngSource source{file, 0};
    png_set_read_fn(png, &source, ReadFromBytes);
    std::vector<png_bytep> rows;
    const bool read = Decode(png, info, file.size(), image, rows);
    // Reached after success and failure alike, as Decode catches the jump itself.
    png_destroy_read_struct(&png, &info, nullptr);
    if (!read)
        return DeepRead::Failed;
    image.bits = 16;
    return DeepRead::Read;
}

bool WriteDeepPng(const DeepImage& image, Bytes& encoded)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // WriteToBytes appends, so old contents would end up before the signature. After a failure
    // `encoded` may hold part of a file.
    encoded.clear();
    png_set_write_fn(png, &encoded, WriteToBytes, FlushNothing);
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    // png_write_image wants pointers to non-const rows but only reads them, so the const_cast
    // changes nothing in `image`.
    for (int y = 0; y < image.height; ++y)
        rows[static_cast<size_t>(y)] =
            reinterpret_cast<png_bytep>(const_cast<uint16_t*>(image.Row(y)));
    const bool written = Encode(png, info, image, rows);
    png_destroy_write_struct(&png, &info);
    return written;
}
