#include "batch/formats/png/png_decoding.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <libdeflate.h>

#include "batch/formats/png/png_paeth.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>

#include "batch/base/owned.h"
#define TOSKAVEL_PNG_SSE2 1
#endif

namespace {

// Widened before shifting, as a first byte of 0x80 or more would not fit a signed int once moved
// up by 24 bits. The bytes 0, 0, 1, 44 give 256 + 44 = 300.
uint32_t BigEndian32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// What the chunks before the image data say, and where that data lies.
struct PngLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    int channels = 0;  // 3 or 4
    bool hasResolution = false;
    uint32_t resolutionX = 0;
    uint32_t resolutionY = 0;
    int resolutionUnit = 0;  // 0 unknown (an aspect ratio only), 1 metre
    // Pointers into the file's bytes, in file order: the layout is good only while those bytes
    // stay in place.
    std::vector<std::pair<const unsigned char*, size_t>> data;  // the IDAT chunks
};

// Walks the chunks, checking every checksum. False for anything this decoder
// leaves to the toolkit.
bool ReadLayout(const Bytes& file, PngLayout& layout)
{
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0)
        return false;
    size_t at = 8;
    bool dataEnded = false;
    while (true) {
        // `at` never passes the end, so the subtraction cannot wrap. 12 bytes are the least a
        // chunk takes (length, type, checksum); a file that stops before its IEND is refused here.
        if (file.size() - at < 12)
            return false;
        const unsigned char* chunk = file.data() + at;
        const uint32_t length = BigEndian32(chunk);
        if (length > file.size() - at - 12)
            return false;
        const unsigned char* type = chunk + 4;
        const unsigned char* body = chunk + 8;
        // The checksum covers the type and the body but not the length, hence length + 4 bytes
        // from the type on.
        if (libdeflate_crc32(0, type, length + 4) != BigEndian32(body + length))
            return false;
        at += 12 + size_t(length);

        // The first type lies after 8 bytes of signature and 4 of length. The comparison refuses
        // both a file that starts with another chunk and a second IHDR later on.
        const bool first = type == file.data() + 12;
        if (first != (std::memcmp(type, "IHDR", 4) == 0))
            return false;
        if (first) {
            // 8 bits; colour type 2 (RGB) or 6 (RGBA); compression, filter
            // method and interlacing all 0.
            if (length != 13 || body[8] != 8 || (body[9] != 2 && body[9] != 6) || body[10] != 0 ||
                body[11] != 0 || body[12] != 0)
                return false;
            layout.width = BigEndian32(body);
            layout.height = BigEndian32(body + 4);
            layout.channels = body[9] == 6 ? 4 : 3;
            // wxImage takes its sides as int, so larger ones could not be passed on.
            if (layout.width == 0 || layout.height == 0 || layout.width > 0x7fffffff ||
                layout.height > 0x7fffffff)
                return false;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // The IDAT chunks are pieces of one stream and must follow one another with no other
            // chunk between.
            if (dataEnded)
                return false;
            layout.data.emplace_back(body, length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            // The one way to succeed. Whatever follows IEND is not looked at.
            return !layout.data.empty();
        } else {
            if (!layout.data.empty())
                dataEnded = true;
            // Bit 0x20 of a type's first letter, its lower case, marks a chunk that may be
            // skipped. The P of PLTE (0x50) lacks it, so PLTE is refused; the t of tRNS (0x74) has
            // it, so tRNS has to be named, as it does change the picture.
            if (std::memcmp(type, "pHYs", 4) == 0) {
                if (length != 9 || body[8] > 1 || dataEnded || layout.hasResolution)
                    return false;
                layout.hasResolution = true;
                layout.resolutionX = BigEndian32(body);
                layout.resolutionY = BigEndian32(body + 4);
                layout.resolutionUnit = body[8];
            } else if (!(type[0] & 0x20) || std::memcmp(type, "tRNS", 4) == 0) {
                // A critical chunk (PLTE, or one unknown) or a transparent colour.
                return false;
            }
            // Any other ancillary chunk does not change the pixels.
        }
    }
}

// The row filters, undone in place. `previous` is the row above, undone
// already (zeros for the first row); `bpp` the bytes per pixel.
void UndoSub(unsigned char* row, size_t length, int bpp)
{
    // The first pixel has no left neighbour and stays as it is. The order must be ascending, as
    // each byte needs the one `bpp` before it already undone. Sums wrap at 256: 200 + 100 gives
    // 44.
    for (size_t i = bpp; i < length; ++i)
        row[i] = static_cast<unsigned char>(row[i] + row[i - bpp]);
}

void UndoUp(unsigned char* row, const unsigned char* previous, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        row[i] = static_cast<unsigned char>(row[i] + previous[i]);
}

void UndoAverage(unsigned char* row, const unsigned char* previous, size_t length, int bpp)
{
    // With nothing to the left, the average for the first pixel is half the byte above.
    for (int i = 0; i < bpp; ++i)
        row[i] = static_cast<unsigned char>(row[i] + (previous[i] >> 1));
    // The sum is made as an int, so it does not wrap before it is halved: 200 to the left and 101
    // above give 301 >> 1 = 150.
    for (size_t i = bpp; i < length; ++i)
        row[i] = static_cast<unsigned char>(row[i] + ((row[i - bpp] + previous[i]) >> 1));
}

#if defined(TOSKAVEL_PNG_SSE2)
// A whole pixel at once, each channel in a 16-bit lane: the predictor of
// every channel is chosen with compares instead of branches.
template <int bpp>
__m128i LoadPixel(const unsigned char* p)
{
    // Copies exactly `bpp` bytes, so the last pixel of a row reads nothing past it; with 3 the
    // fourth byte stays 0. The samples are widened because the predictor's differences run from
    // -510 to 510.
    uint32_t v = 0;
    std::memcpy(&v, p, bpp);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(v)), _mm_setzero_si128());
}

// One pixel: `x` as filtered, `a`, `b` and `c` its unfiltered neighbours
// left, above and above left.
__m128i PaethPixel(__m128i a, __m128i b, __m128i c, __m128i x)
{
    return _mm_and_si128(_mm_add_epi16(x, PaethPredictor16(a, b, c)), _mm_set1_epi16(0xff));
}

template <int bpp>
void StorePixel(__m128i pixel, unsigned char* p)
{
    const uint32_t out = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(pixel, pixel)));
    // With 3 bytes per pixel a fourth byte written would overwrite the next pixel, still filtered,
    // or the next row's filter byte.
    std::memcpy(p, &out, bpp);
}

template <int bpp>
void UndoPaethOf(unsigned char* row, const unsigned char* previous, size_t length)
{
    __m128i a = _mm_setzero_si128();  // left
    __m128i c = _mm_setzero_si128();  // above left
    for (size_t i = 0; i < length; i += bpp) {
        const __m128i b = LoadPixel<bpp>(previous + i);  // above
        // `a` goes in as the left pixel and comes out as this one, ready for the next step.
        // `length` is a whole number of pixels, so the loop ends exactly at the row's end.
        a = PaethPixel(a, b, c, LoadPixel<bpp>(row + i));
        c = b;
        StorePixel<bpp>(a, row + i);
    }
}

// Two rows in step, each pixel of the second made right after the one above
// it: each row's pixels wait on the one before, and two such chains keep
// the processor busy where one leaves it waiting.
template <int bpp>
void UndoPaethPairOf(unsigned char* row, unsigned char* next, const unsigned char* previous,
                     size_t length)
{
    __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
    __m128i nextA = _mm_setzero_si128(), nextC = _mm_setzero_si128();
    for (size_t i = 0; i < length; i += bpp) {
        const __m128i b = LoadPixel<bpp>(previous + i);
        a = PaethPixel(a, b, c, LoadPixel<bpp>(row + i));
        c = b;
        StorePixel<bpp>(a, row + i);
        // The pixel above is `a`, made just now, so the first row's step must come before this
        // one. nextC then keeps it as the above-left pixel of the next step.
        nextA = PaethPixel(nextA, a, nextC, LoadPixel<bpp>(next + i));
        nextC = a;
        StorePixel<bpp>(nextA, next + i);
    }
}

void UndoPaeth(unsigned char* row, const unsigned char* previous, size_t length, int bpp)
{
    // ReadLayout lets through 3 or 4 channels and no others.
    if (bpp == 4)
        UndoPaethOf<4>(row, previous, length);
    else
        UndoPaethOf<3>(row, previous, length);
}

// `row` and the row after it, `next`, both Paeth-filtered.
void UndoPaethPair(unsigned char* row, unsigned char* next, const unsigned char* previous,
                   size_t length, int bpp)
{
    if (bpp == 4)
        UndoPaethPairOf<4>(row, next, previous, length);
    else
        UndoPaethPairOf<3>(row, next, previous, length);
}
#else
void UndoPaeth(unsigned char* row, const unsigned char* previous, size_t length, int bpp)
{
    for (size_t i = 0; i < length; ++i) {
        const int a = i >= size_t(bpp) ? row[i - bpp] : 0;
        const int b = previous[i];
        const int c = i >= size_t(bpp) ? previous[i - bpp] : 0;
        row[i] = static_cast<unsigned char>(row[i] + PaethPredictor(a, b, c));
    }
}

void UndoPaethPair(unsigned char* row, unsigned char* next, const unsigned char* previous,
                   size_t length, int bpp)
{
    // The first row must be undone before it serves as the row above the second.
    UndoPaeth(row, previous, length, bpp);
    UndoPaeth(next, row, length, bpp);
}
#endif

// Goes down the rows, as each may need the one above already undone. A filter type above 4 gives
// false and leaves the buffer half undone, for the caller to drop.
bool UndoFilters(unsigned char* filtered, size_t height, size_t length, int bpp)
{
    const std::vector<unsigned char> zeros(length);
    const unsigned char* previous = zeros.data();
    for (size_t y = 0; y < height;) {
        // Each row has its filter byte before it: with 2 RGB pixels `length` is 6, and the samples
        // start at 1, 8 and 15.
        unsigned char* row = filtered + y * (length + 1) + 1;
        size_t rows = 1;
        switch (row[-1]) {
        case 0:
            break;
        case 1:
            UndoSub(row, length, bpp);
            break;
        case 2:
            UndoUp(row, previous, length);
            break;
        case 3:
            UndoAverage(row, previous, length, bpp);
            break;
        case 4:
            // The next row's filter byte ends this row.
            if (y + 1 < height && row[length] == 4) {
                UndoPaethPair(row, row + length + 1, previous, length, bpp);
                rows = 2;
            } else {
                UndoPaeth(row, previous, length, bpp);
            }
            break;
        default:
            return false;
        }
        // The last row undone: after a Paeth pair that is the second of the two, one stride below
        // `row`.
        previous = row + (rows - 1) * (length + 1);
        y += rows;
    }
    return true;
}

// The toolkit keeps an alpha channel only when some pixel is partly
// transparent; none when every pixel is opaque.
enum class AlphaUse { None, Channel, Mask };

// Works on rows already undone, with alpha as every fourth byte. The first partly transparent
// pixel settles the answer; Mask and None need the whole picture looked at.
AlphaUse AlphaUseOf(const unsigned char* filtered, size_t height, size_t length)
{
    bool transparent = false;
    for (size_t y = 0; y < height; ++y) {
        const unsigned char* row = filtered + y * (length + 1) + 1;
        for (size_t i = 3; i < length; i += 4) {
            if (row[i] != 0 && row[i] != 255)
                return AlphaUse::Channel;
            transparent |= row[i] == 0;
        }
    }
    return transparent ? AlphaUse::Mask : AlphaUse::None;
}

void SetResolution(const PngLayout& layout, wxImage& image)
{
    // 2835 per metre becomes 28.35 per centimetre. Without a unit the two numbers are kept as they
    // are, as a ratio.
    if (layout.resolutionUnit == 1) {
        // Per metre: given per centimetre, as the toolkit does.
        image.SetOption(wxIMAGE_OPTION_RESOLUTIONX,
                        wxString::FromCDouble(layout.resolutionX / 100.0, 2));
        image.SetOption(wxIMAGE_OPTION_RESOLUTIONY,
                        wxString::FromCDouble(layout.resolutionY / 100.0, 2));
        image.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_CM);
    } else {
        image.SetOption(wxIMAGE_OPTION_RESOLUTIONX, static_cast<int>(layout.resolutionX));
        image.SetOption(wxIMAGE_OPTION_RESOLUTIONY, static_cast<int>(layout.resolutionY));
        image.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_NONE);
    }
}

}  // namespace

bool DecodeCommonPng(const Bytes& file, wxImage& image)
{
    PngLayout layout;
    if (!ReadLayout(file, layout))
        return false;

    const size_t length = size_t(layout.width) * layout.channels;
    const size_t height = layout.height;
    // Keeps the buffer's size, (length + 1) * height, from wrapping where size_t is narrow.
    if (height > SIZE_MAX / (length + 1))
        return false;
    std::vector<unsigned char> compressed;
    const unsigned char* stream = layout.data.front().first;
    size_t streamSize = layout.data.front().second;
    // The compressed stream runs on across chunk borders, so several chunks are joined first; a
    // single one is used where it lies in the file, without a copy.
    if (layout.data.size() > 1) {
        for (const auto& [data, size] : layout.data)
            compressed.insert(compressed.end(), data, data + size);
        stream = compressed.data();
        streamSize = compressed.size();
    }

    // Exactly the filtered rows, no more and no less.
    std::vector<unsigned char> filtered;
    // Too little memory for the rows is treated as one more file left to the toolkit.
    try {
        filtered.resize((length + 1) * height);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const Owned<libdeflate_decompressor, libdeflate_free_decompressor> decompressor(
        libdeflate_alloc_decompressor());
    // With the null last argument libdeflate takes output shorter than the buffer as a failure,
    // and longer output fails as well.
    if (!decompressor || libdeflate_zlib_decompress(decompressor.get(), stream, streamSize,
                                                    filtered.data(), filtered.size(),
                                                    nullptr) != LIBDEFLATE_SUCCESS)
        return false;
    // Assigning a new vector gives the memory back, which clear() need not do, before the image
    // takes its own.
    compressed = std::vector<unsigned char>();
    if (!UndoFilters(filtered.data(), height, length, layout.channels))
        return false;

    const AlphaUse alpha =
        layout.channels == 4 ? AlphaUseOf(filtered.data(), height, length) : AlphaUse::None;
    // Alpha of 0 and 255 alone, with at least one 0, is left to the toolkit.
    if (alpha == AlphaUse::Mask)
        return false;

    // `false` skips clearing the pixels, as the loop below sets them all.
    wxImage decoded(static_cast<int>(layout.width), static_cast<int>(layout.height), false);
    if (!decoded.IsOk())
        return false;
    // Makes the alpha buffer. Without it GetAlpha() gives null, and the loop drops the alpha of a
    // picture that is opaque throughout.
    if (alpha == AlphaUse::Channel)
        decoded.SetAlpha();
    unsigned char* rgb = decoded.GetData();
    unsigned char* alphaOut = decoded.GetAlpha();
    for (size_t y = 0; y < height; ++y) {
        const unsigned char* row = filtered.data() + y * (length + 1) + 1;
        if (layout.channels == 3) {
            std::memcpy(rgb, row, length);
            rgb += length;
            continue;
        }
        for (size_t x = 0; x < layout.width; ++x, row += 4, rgb += 3) {
            rgb[0] = row[0];
            rgb[1] = row[1];
            rgb[2] = row[2];
            if (alphaOut)
                *alphaOut++ = row[3];
        }
    }
    if (layout.hasResolution)
        SetResolution(layout, decoded);
    decoded.SetType(wxBITMAP_TYPE_PNG);
    image = decoded;
    return true;
}
