/*
 * Makes small test pictures in memory, as whole JPEG, TIFF, PNG, AVIF and HEIC files whose colour
 * profile, bit depth and chroma the caller chooses. Callers pass 8-bit interleaved samples,
 * usually from RampSamples, while the CMYK makers draw their own from Inks. JPEG, TIFF, PNG and
 * HEIC files come straight from their libraries, through CompressJpeg, TiffOf, PngOf and
 * HeicOfImage. The AVIF makers write a PNG into a scratch folder, run avifenc on it and read its
 * output back. Samples must fill exactly kSourceWidth x kSourceHeight pixels, since the loops take
 * their bounds from those constants and not from the buffer.
 */
#include "tests/batch/colour/colour_sources.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <libheif/heif.h>
#include <png.h>
#include <tiffio.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include "batch/formats/tiff/tiff_memory.h"
#include "tests/support/external_tools.h"

namespace {

// Runs from 90 at the first place to 170 at the last, clear of black and white so that a colour
// conversion has room to move either way without clipping. Division is whole: place 1 of 64 gives
// 90 + 80 / 63 = 91. `length` must be at least 2, or the divisor is zero.
unsigned char Ramp(int at, int length)
{
    return static_cast<unsigned char>(90 + 80 * at / (length - 1));
}

// `chromaH` and `chromaV` are the sampling factors of the luma, not of the chroma: 2 and 1 give
// 4:2:2, 2 and 2 give 4:2:0, 1 and 1 give 4:4:4. `samples` holds `channels` bytes a pixel, row
// after row without padding.
Bytes CompressJpeg(const Bytes& samples, int channels, J_COLOR_SPACE space, const Bytes& icc,
                   int quality, int chromaH, int chromaV)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler has to be in place before jpeg_create_compress, which can already report
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, libjpeg allocates the memory itself and grows it as needed; it
    // is then ours to free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = kSourceWidth;
    info.image_height = kSourceHeight;
    info.input_components = channels;
    info.in_color_space = space;
    // Derives the component count and default sampling from in_color_space, so the colour space
    // must be set before it, and quality and sampling factors after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    for (int c = 0; c < info.num_components; ++c) {
        // RGB is stored as YCbCr, so components 1 and 2 are the chroma there. Grey has one
        // component, and CMYK has inks rather than chroma, so their components all get the same
        // factors.
        const bool chroma = space == JCS_RGB && c > 0;
        info.comp_info[c].h_samp_factor = chroma ? 1 : chromaH;
        info.comp_info[c].v_samp_factor = chroma ? 1 : chromaV;
    }
    jpeg_start_compress(&info, TRUE);
    // A profile goes into marker segments, which libjpeg accepts only after jpeg_start_compress
    // and before the first row.
    if (!icc.empty())
        jpeg_write_icc_profile(&info, icc.data(), static_cast<unsigned>(icc.size()));
    const size_t row = static_cast<size_t>(kSourceWidth) * channels;
    // jpeg_write_scanlines advances next_scanline, which both ends the loop and picks the next
    // row.
    while (info.next_scanline < info.image_height) {
        JSAMPROW at = const_cast<unsigned char*>(samples.data()) + row * info.next_scanline;
        jpeg_write_scanlines(&info, &at, 1);
    }
    // `buffer` and `size` get their final values here, so the copy below must come after it.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes jpeg(buffer, buffer + size);
    std::free(buffer);
    return jpeg;
}

// libpng hands over the file in pieces, in order; the io pointer is the Bytes given to
// png_set_write_fn.
void WriteToMemory(png_structp png, png_bytep data, png_size_t length)
{
    auto* bytes = static_cast<Bytes*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

// Has nothing to do, but must be there: given no flush function, libpng falls back on one that
// treats the io pointer as a C FILE, and here it is a Bytes.
void Flush(png_structp) {}

// Ramps of ink: cyan across, magenta down, yellow against cyan, a little black.
Bytes Inks()
{
    // Four bytes a pixel, in the order C, M, Y, K, with 0 for no ink. The divisors 63 and 47 are
    // the last column and row, so they have to follow the picture's size: cyan goes from 40 to 160
    // while yellow goes from 160 to 40.
    Bytes inks;
    for (int y = 0; y < kSourceHeight; ++y)
        for (int x = 0; x < kSourceWidth; ++x)
            for (const int ink : {40 + 120 * x / 63, 30 + 130 * y / 47, 160 - 120 * x / 63,
                                  20 + 40 * y / 47})
                inks.push_back(static_cast<unsigned char>(ink));
    return inks;
}

// A TIFF of one strip, or of 16 x 16 tiles, its samples laid out as
// `layout` sets them.
Bytes TiffOf(const std::function<void(TIFF*)>& layout, const Bytes& icc, const Bytes& rows,
             bool tiled = false)
{
    TiffMemoryFile file;
    TIFF* tiff = OpenTiffInMemory(file, "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kSourceWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kSourceHeight);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    constexpr uint32_t kTile = 16;
    if (tiled) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, kTile);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, kTile);
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kSourceHeight);
    }
    // Sample count, depth and photometric tags must be set before any pixels are written, as
    // libtiff works out strip and tile sizes from them.
    layout(tiff);
    if (!icc.empty())
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(icc.size()), icc.data());
    if (!tiled) {
        TIFFWriteEncodedStrip(tiff, 0, const_cast<unsigned char*>(rows.data()),
                              static_cast<tmsize_t>(rows.size()));
    } else {
        // Bytes a pixel follow from the buffer's size: 4 for 8-bit CMYK, 8 for 16-bit CMYK.
        const size_t pixelBytes = rows.size() / (size_t{kSourceWidth} * kSourceHeight);
        Bytes tile(size_t{kTile} * kTile * pixelBytes);
        for (uint32_t top = 0; top < kSourceHeight; top += kTile)
            for (uint32_t left = 0; left < kSourceWidth; left += kTile) {
                // Gathers one tile from 16 rows of the picture. Nothing pads a tile at the right
                // or bottom edge, so width and height must both be multiples of 16, or the copy
                // would run past its row or the buffer.
                for (uint32_t row = 0; row < kTile; ++row)
                    std::copy_n(rows.data() + ((size_t{top} + row) * kSourceWidth + left) *
                                                  pixelBytes,
                                kTile * pixelBytes, tile.data() + size_t{row} * kTile * pixelBytes);
                TIFFWriteTile(tiff, tile.data(), left, top, 0, 0);
            }
    }
    // Closing writes the directory, so the bytes are a whole TIFF only after this.
    TIFFClose(tiff);
    return file.bytes;
}

// A file that cannot be opened gives empty Bytes, not an error, so an encoder run that wrote
// nothing shows up as an empty source.
Bytes ReadAllBytes(const wxString& path)
{
    wxFFile file(path, "rb");
    Bytes bytes(static_cast<size_t>(file.IsOpened() ? file.Length() : 0));
    if (!bytes.empty())
        file.Read(bytes.data(), bytes.size());
    return bytes;
}

}  // namespace

// In colour, red rises across, green rises down and blue falls along the diagonal, from 170 at the
// top left to 90 at the bottom right. Grey rises along that diagonal: x + y ends at width + height
// - 2, hence a ramp length of width + height - 1.
Bytes RampSamples(bool grey)
{
    Bytes samples;
    for (int y = 0; y < kSourceHeight; ++y)
        for (int x = 0; x < kSourceWidth; ++x) {
            if (grey) {
                samples.push_back(Ramp(x + y, kSourceWidth + kSourceHeight - 1));
                continue;
            }
            samples.push_back(Ramp(x, kSourceWidth));
            samples.push_back(Ramp(y, kSourceHeight));
            samples.push_back(Ramp(kSourceWidth + kSourceHeight - 2 - x - y,
                                   kSourceWidth + kSourceHeight - 1));
        }
    return samples;
}

Bytes JpegOf(const Bytes& samples, int channels, const Bytes& icc, int quality, int chromaH,
             int chromaV)
{
    return CompressJpeg(samples, channels, channels == 1 ? JCS_GRAYSCALE : JCS_RGB, icc, quality,
                        chromaH, chromaV);
}

Bytes CmykJpegOf(const Bytes& icc)
{
    // CMYK JPEGs by Adobe's custom hold inverted inks, 255 for none, and libjpeg does not invert
    // them itself: an ink of 40 is stored as 215. CmykTiffOf stores the same inks uninverted, as
    // TIFF has it.
    Bytes inks = Inks();
    for (unsigned char& ink : inks)
        ink = static_cast<unsigned char>(255 - ink);
    return CompressJpeg(inks, 4, JCS_CMYK, icc, 95, 1, 1);
}

Bytes CmykTiffOf(const Bytes& icc, bool tiled, int bits)
{
    Bytes inks = Inks();
    // Times 257 spreads 0..255 over all of 0..65535: 160 becomes 41120, and 255 would become
    // 65535. A depth other than 16 leaves the samples at one byte each, so `bits` is to be 8 or
    // 16.
    if (bits == 16) {
        Bytes wide;
        for (const unsigned char ink : inks) {
            // Native order, as libtiff takes 16-bit samples.
            const uint16_t value = static_cast<uint16_t>(ink * 257);
            wide.insert(wide.end(), reinterpret_cast<const unsigned char*>(&value),
                        reinterpret_cast<const unsigned char*>(&value) + 2);
        }
        inks = wide;
    }
    return TiffOf([&](TIFF* tiff) {
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
        TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK);
    }, icc, inks, tiled);
}

// One channel gives a grey TIFF, otherwise RGB. Samples are widened by 257 as in CmykTiffOf, so 90
// becomes 23130 and the picture keeps its relative levels.
Bytes DeepTiffOf(const Bytes& samples, int channels, const Bytes& icc)
{
    Bytes wide;
    for (const unsigned char sample : samples) {
        // Native order, as libtiff takes 16-bit samples.
        const uint16_t value = static_cast<uint16_t>(sample * 257);
        wide.insert(wide.end(), reinterpret_cast<const unsigned char*>(&value),
                    reinterpret_cast<const unsigned char*>(&value) + 2);
    }
    return TiffOf([&](TIFF* tiff) {
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, channels);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                     channels == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    }, icc, wide);
}

// Grey or RGB follows from the bytes per pixel in `samples`. A profile wins over `gamma`; with no
// profile and a gamma of 0 or less, the file says nothing of its colour.
Bytes PngOf(const Bytes& samples, const Bytes& icc, double gamma)
{
    Bytes file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &file, WriteToMemory, Flush);
    const size_t channels = samples.size() / (static_cast<size_t>(kSourceWidth) * kSourceHeight);
    png_set_IHDR(png, info, kSourceWidth, kSourceHeight, 8,
                 channels == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!icc.empty())
        png_set_iCCP(png, info, "Test profile", 0, icc.data(), static_cast<png_uint_32>(icc.size()));
    else if (gamma > 0)
        png_set_gAMA(png, info, gamma);
    // Writes the chunks that precede the pixels, so profile and gamma must be set before it.
    png_write_info(png, info);
    for (int y = 0; y < kSourceHeight; ++y)
        png_write_row(png, samples.data() + static_cast<size_t>(y) * kSourceWidth * channels);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

// `yuv` is both avifenc's chroma format and part of the scratch names. A second call with the same
// format overwrites the first one's files, which does no harm as the bytes are read back before
// returning.
Bytes AvifOf(const Bytes& samples, const char* yuv, const char* cicp, const wxString& scratch)
{
    const wxString png = wxFileName(scratch, wxString("avif-source-") + yuv + ".png").GetFullPath();
    const wxString avif = wxFileName(scratch, wxString("avif-source-") + yuv + ".avif").GetFullPath();
    const Bytes plain = PngOf(samples, {});
    // The temporary wxFFile closes at the end of this statement, so the PNG is complete on disk
    // before avifenc opens it.
    wxFFile(png, "wb").Write(plain.data(), plain.size());
    // Quantizers held at 0, the finest, keep coding loss from blurring the colours a test
    // compares.
    RunTool({"avifenc", "-d", "8", "-y", yuv, "--cicp", cicp, "--min", "0", "--max", "0", "-s",
             "8", png, avif});
    return ReadAllBytes(avif);
}

// Always 4:4:4, with a bit depth to choose. The CICP numbers state the same primaries and transfer
// as NclxHeicOf does, Display P3 with sRGB's curve; the samples themselves are not converted to
// them.
Bytes NclxAvifOf(const Bytes& samples, int bits, const wxString& scratch)
{
    const wxString png = wxFileName(scratch, "nclx-source.png").GetFullPath();
    const wxString avif = wxFileName(scratch, "nclx-source.avif").GetFullPath();
    const Bytes plain = PngOf(samples, {});
    wxFFile(png, "wb").Write(plain.data(), plain.size());
    RunTool({"avifenc", "-d", wxString::Format("%d", bits), "-y", "444", "--cicp", "12/13/6",
             "--min", "0", "--max", "0", "-s", "8", png, avif});
    return ReadAllBytes(avif);
}

// Unlike the other AVIF makers this one converts the pixels: sRGB codes to linear light, then to
// BT.2020 primaries, then to PQ codes. The primaries must be mixed in linear light, between the
// two curves.
Bytes PqAvifOf(const Bytes& srgb, const wxString& scratch)
{
    const auto linear = [](unsigned char code) {
        const double v = code / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The PQ curve maps 0..10000 nits to 0..1. Negative light is held at 0, as a fractional power
    // of it would be NaN.
    const auto pq = [](double nits) {
        constexpr double m1 = 2610.0 / 16384, m2 = 2523.0 / 4096 * 128;
        constexpr double c1 = 3424.0 / 4096, c2 = 2413.0 / 4096 * 32, c3 = 2392.0 / 4096 * 32;
        const double y = std::pow(std::max(nits, 0.0) / 10000, m1);
        return std::pow((c1 + c2 * y) / (1 + c3 * y), m2);
    };
    // BT.709's primaries (sRGB's) in BT.2020's.
    constexpr double kToBt2020[3][3] = {{0.6274, 0.3293, 0.0433},
                                        {0.0691, 0.9195, 0.0114},
                                        {0.0164, 0.0880, 0.8956}};
    Bytes file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &file, WriteToMemory, Flush);
    png_set_IHDR(png, info, kSourceWidth, kSourceHeight, 16, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(static_cast<size_t>(kSourceWidth) * 6);
    for (int y = 0; y < kSourceHeight; ++y) {
        for (int x = 0; x < kSourceWidth; ++x) {
            const unsigned char* pixel = srgb.data() + (static_cast<size_t>(y) * kSourceWidth + x) * 3;
            for (int c = 0; c < 3; ++c) {
                double light = 0;
                for (int k = 0; k < 3; ++k)
                    light += kToBt2020[c][k] * linear(pixel[k]);
                // Full sRGB white is placed at 203 nits, which PQ codes as about 0.58, far below
                // the top of the 16-bit range. Each matrix row adds up to 1, so greys stay grey.
                const auto value = static_cast<unsigned>(std::lround(pq(light * 203) * 65535));
                // PNG keeps 16-bit samples high byte first, so the bytes are split by hand and do
                // not depend on the machine's order.
                row[static_cast<size_t>(x) * 6 + 2 * c] = static_cast<unsigned char>(value >> 8);
                row[static_cast<size_t>(x) * 6 + 2 * c + 1] = static_cast<unsigned char>(value);
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    const wxString pngPath = wxFileName(scratch, "pq-source.png").GetFullPath();
    const wxString avif = wxFileName(scratch, "pq-source.avif").GetFullPath();
    wxFFile(pngPath, "wb").Write(file.data(), file.size());
    RunTool({"avifenc", "-d", "10", "-y", "444", "--cicp", "9/16/9", "--min", "0", "--max", "0",
             "-s", "8", pngPath, avif});
    return ReadAllBytes(avif);
}

namespace {

// libheif's write callback; `bytes` is the Bytes passed to heif_context_write as user data.
heif_error AppendTo(heif_context*, const void* data, size_t size, void* bytes)
{
    const auto* begin = static_cast<const unsigned char*>(data);
    static_cast<Bytes*>(bytes)->insert(static_cast<Bytes*>(bytes)->end(), begin, begin + size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
}

// The file of `image`, stating its CICP numbers, by x265 at quality 95.
Bytes HeicOfImage(heif_image* image, int primaries, int transfer, const char* chroma)
{
    // The image takes a copy of the profile, so it can be freed at once. It must be set before
    // encoding, which is when it is read. The caller still owns `image` afterwards.
    heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
    nclx->color_primaries = static_cast<heif_color_primaries>(primaries);
    nclx->transfer_characteristics = static_cast<heif_transfer_characteristics>(transfer);
    nclx->matrix_coefficients = heif_matrix_coefficients_ITU_R_BT_601_6;
    nclx->full_range_flag = 1;
    heif_image_set_nclx_color_profile(image, nclx);
    heif_nclx_color_profile_free(nclx);
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
    heif_encoder_set_lossy_quality(encoder, 95);
    // Monochrome images pass null, which leaves the encoder's chroma setting alone.
    if (chroma)
        heif_encoder_set_parameter_string(encoder, "chroma", chroma);
    heif_encoding_options* options = heif_encoding_options_alloc();
    // When set, this option leaves the nclx profile out of the file, and the CICP numbers with it.
    options->macOS_compatibility_workaround_no_nclx_profile = 0;
    heif_context_encode_image(context, image, encoder, options, nullptr);
    heif_encoding_options_free(options);
    heif_encoder_release(encoder);
    Bytes file;
    heif_writer writer{1, AppendTo};
    heif_context_write(context, &writer, &file);
    heif_context_free(context);
    return file;
}

}  // namespace

// `bits` is 8 or 10: anything above 8 is scaled to 10 bits. `chroma` is x265's name for the
// subsampling, such as "422".
Bytes NclxHeicOf(const Bytes& samples, int bits, const char* chroma)
{
    heif_image* image = nullptr;
    heif_image_create(kSourceWidth, kSourceHeight, heif_colorspace_RGB,
                      bits > 8 ? heif_chroma_interleaved_RRGGBB_LE : heif_chroma_interleaved_RGB,
                      &image);
    heif_image_add_plane(image, heif_channel_interleaved, kSourceWidth, kSourceHeight, bits);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    // `stride` is the plane's row length in bytes and may exceed the pixels' own, so rows are
    // found by it, while `samples` is packed tightly.
    for (int y = 0; y < kSourceHeight; ++y)
        for (int i = 0; i < kSourceWidth * 3; ++i) {
            const unsigned value = samples[static_cast<size_t>(y) * kSourceWidth * 3 + i];
            if (bits > 8) {
                // 0..255 becomes 0..1023: 170 gives 682, or 0x2AA, stored as 0xAA then 0x02, the
                // low byte first that the _LE layout asks for.
                const unsigned deep = value * 1023 / 255;
                plane[y * stride + 2 * i] = static_cast<uint8_t>(deep & 0xFF);
                plane[y * stride + 2 * i + 1] = static_cast<uint8_t>(deep >> 8);
            } else {
                plane[y * stride + i] = static_cast<uint8_t>(value);
            }
        }
    const Bytes file = HeicOfImage(image, heif_color_primaries_SMPTE_EG_432_1,
                                   heif_transfer_characteristic_IEC_61966_2_1, chroma);
    heif_image_release(image);
    return file;
}

// One luma plane and no colour. `transfer` is the CICP transfer number stated in the file; it does
// not alter the samples. Depths above 8 are scaled to 10 bits as in NclxHeicOf.
Bytes MonochromeHeicOf(const Bytes& samples, int transfer, int bits)
{
    heif_image* image = nullptr;
    heif_image_create(kSourceWidth, kSourceHeight, heif_colorspace_monochrome,
                      heif_chroma_monochrome, &image);
    heif_image_add_plane(image, heif_channel_Y, kSourceWidth, kSourceHeight, bits);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_Y, &stride);
    for (int y = 0; y < kSourceHeight; ++y)
        for (int x = 0; x < kSourceWidth; ++x) {
            const unsigned value = samples[static_cast<size_t>(y) * kSourceWidth + x];
            if (bits > 8) {
                const unsigned deep = value * 1023 / 255;
                plane[y * stride + 2 * x] = static_cast<uint8_t>(deep & 0xFF);
                plane[y * stride + 2 * x + 1] = static_cast<uint8_t>(deep >> 8);
            } else {
                plane[y * stride + x] = static_cast<uint8_t>(value);
            }
        }
    const Bytes file =
        HeicOfImage(image, heif_color_primaries_ITU_R_BT_709_5, transfer, nullptr);
    heif_image_release(image);
    return file;
}
