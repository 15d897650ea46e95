/*
 * Computes each pixel of a test picture from its position alone, so that a test can work out the
 * value it expects at any point without a reference file. BandPatternAt gives the colour, FillRow
 * turns a row of them into interleaved bytes, and the JPEG, PNG and TIFF writers hand those to
 * their library. The two PNG writers share WritePngRows and differ in the callback that fills a
 * row.
 */
#include "tests/support/band_images.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

namespace {

void FillRow(long y, long width, long height, int channels, unsigned char* row)
{
    for (long x = 0; x < width; ++x, row += channels) {
        const Rgb rgb = BandPatternAt(x, y, width, height);
        row[0] = static_cast<unsigned char>(rgb.r);
        row[1] = static_cast<unsigned char>(rgb.g);
        row[2] = static_cast<unsigned char>(rgb.b);
        // Alpha falls from 255 at the left edge and never goes below 128, as x * 255 / width stays
        // under 255 before it is halved: at width 64, x = 63 gives 251, then 125, so 130.
        if (channels == 4)
            row[3] = static_cast<unsigned char>(255 - (x * 255 / width) / 2);
    }
}

}  // namespace

// Dividing by the side less one lets the last column or row reach exactly 255, and a side of 1
// divides by 1 instead of 0. Blue stays between 64 and 191 and changes every 3 columns and 5 rows:
// at (10, 12), 3 ^ 2 is 1, so 65.
Rgb BandPatternAt(long x, long y, long width, long height)
{
    return {static_cast<int>(x * 255 / (width > 1 ? width - 1 : 1)),
            static_cast<int>(y * 255 / (height > 1 ? height - 1 : 1)),
            static_cast<int>(((x / 3) ^ (y / 5)) & 0x7F) + 64};
}

bool WriteBandJpeg(const wxString& path, long width, long height, int quality)
{
    FILE* file = std::fopen(path.utf8_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set before, and they reset the
    // quantization tables, so the quality is set after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    for (long y = 0; y < height; ++y) {
        FillRow(y, width, height, 3, row.data());
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

namespace {

// Each row as `fill` makes it, into `row` of `channels` bytes a pixel.
template <class RowFill>
bool WritePngRows(const wxString& path, long width, long height, bool alpha, RowFill fill)
{
    FILE* file = std::fopen(path.utf8_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, where setjmp then returns non-zero; the
    // structs and the file are released before giving up.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    // The Sub filter stores each byte less the same channel of the pixel to its left, so a flat
    // row becomes 128, 128, 128 and then zeros.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    const int channels = alpha ? 4 : 3;
    std::vector<unsigned char> row(static_cast<size_t>(width) * channels);
    for (long y = 0; y < height; ++y) {
        fill(y, channels, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

}  // namespace

bool WriteBandPng(const wxString& path, long width, long height, bool alpha)
{
    return WritePngRows(path, width, height, alpha,
                        [width, height](long y, int channels, unsigned char* row) {
                            FillRow(y, width, height, channels, row);
                        });
}

bool WriteFlatPng(const wxString& path, long width, long height)
{
    return WritePngRows(path, width, height, false,
                        [width](long, int channels, unsigned char* row) {
                            std::fill(row, row + width * channels, 128);
                        });
}

bool WriteBandTiledTiff(const wxString& path, long width, long height)
{
    TIFF* tiff = TIFFOpen(path.utf8_str(), "w");
    if (!tiff)
        return false;
    constexpr long tile = 256;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    // The deflate level belongs to the codec, so the compression has to be chosen before it can be
    // set.
    TIFFSetField(tiff, TIFFTAG_ZIPQUALITY, 1);
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, static_cast<uint32_t>(tile));
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, static_cast<uint32_t>(tile));
    // One row of tiles at a time: the rows of the band, then cut into tiles.
    std::vector<unsigned char> band(static_cast<size_t>(width) * 3 * tile);
    std::vector<unsigned char> pieces(static_cast<size_t>(tile) * tile * 3);
    bool ok = true;
    // Tiles are stored whole, so rows past the bottom repeat the last one and columns past the
    // right edge are 0. A 600 x 300 picture takes 3 x 2 tiles: the rightmost ones hold 88 real
    // columns and 168 of zeros, and rows 300 to 511 copy row 299.
    for (long top = 0; ok && top < height; top += tile) {
        for (long y = top; y < top + tile; ++y)
            FillRow(y < height ? y : height - 1, width, height, 3,
                    band.data() + static_cast<size_t>(y - top) * width * 3);
        for (long left = 0; ok && left < width; left += tile) {
            for (long y = 0; y < tile; ++y)
                for (long x = 0; x < tile; ++x)
                    for (int c = 0; c < 3; ++c)
                        pieces[(y * tile + x) * 3 + c] =
                            left + x < width ? band[(y * width + left + x) * 3 + c] : 0;
            ok = TIFFWriteTile(tiff, pieces.data(), static_cast<uint32_t>(left),
                               static_cast<uint32_t>(top), 0, 0) >= 0;
        }
    }
    TIFFClose(tiff);
    return ok;
}
