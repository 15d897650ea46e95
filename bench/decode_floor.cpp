// The floor under toskavel-batch's time: each file of a job only decoded, by
// the libraries toskavel-batch decodes it with, nothing resized or written.
// A JPEG is decoded at the libjpeg scale toskavel-batch asks for on the way to
// its target (ShrinkOnLoadSize itself is compiled in, so the floor follows any
// change of that rule), a PNG whole: the common kind (8-bit RGB or RGBA, not
// interlaced) inflated by libdeflate and unfiltered, as toskavel-batch's own
// decoder does, any other by libpng. A number of threads each take the next
// file, as toskavel-batch's workers do; each file is read into memory first,
// as they read it.
//
// Usage: decode_floor TARGETS SOURCE THREADS, where TARGETS has a line
// "name width height" per file (the size of its copy).
#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <libdeflate.h>
#include <png.h>

#include "batch/formats/jpeg/jpeg_shrink_on_load.h"

namespace {

struct Target {
    std::string name;
    PixelSize size;
};

// A thread's memory for a file, its pixels or other data, kept from file to file and never
// cleared, as toskavel-batch reuses its buffers.
class Buffer {
public:
    unsigned char* Get(size_t size)
    {
        if (size > m_capacity) {
            m_bytes.reset(new unsigned char[size]);
            m_capacity = size;
        }
        return m_bytes.get();
    }

private:
    std::unique_ptr<unsigned char[]> m_bytes;
    size_t m_capacity = 0;
};

struct JpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void JumpOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

bool DecodeJpeg(const unsigned char* file, size_t size, PixelSize target, Buffer& pixels)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = JumpOnError;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file, size);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    // The decoder's own choice of denominator for the size asked of it
    // (the JPEG handler's loop).
    // Subsampled alike both ways, as the JPEG header reader judges it.
    bool evenSubsampling = true;
    for (int i = 0; i < info.num_components; ++i)
        evenSubsampling &= info.max_h_samp_factor * info.comp_info[i].v_samp_factor ==
                           info.max_v_samp_factor * info.comp_info[i].h_samp_factor;
    const PixelSize asked = ShrinkOnLoadSize(
        {static_cast<long>(info.image_width), static_cast<long>(info.image_height)}, target,
        evenSubsampling);
    while (static_cast<long>(info.image_width / info.scale_denom) > asked.width ||
           static_cast<long>(info.image_height / info.scale_denom) > asked.height)
        info.scale_denom *= 2;
    jpeg_start_decompress(&info);
    const size_t rowBytes = static_cast<size_t>(info.output_width) * 3;
    unsigned char* image = pixels.Get(rowBytes * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image + rowBytes * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

struct PngReading {
    const unsigned char* file;
    size_t size;
    size_t offset;
};

void ReadPngBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* reading = static_cast<PngReading*>(png_get_io_ptr(png));
    if (reading->offset + length > reading->size)
        png_error(png, "cut short");
    std::copy_n(reading->file + reading->offset, length, data);
    reading->offset += length;
}

bool DecodePng(const unsigned char* file, size_t size, Buffer& pixels)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PngReading reading{file, size, 0};
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reading, ReadPngBytes);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    unsigned char* image = pixels.Get(rowBytes * height);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = image + rowBytes * y;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

uint32_t BigEndian32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

unsigned char Paeth(int left, int up, int upLeft)
{
    const int p = left + up - upLeft, a = std::abs(p - left), b = std::abs(p - up),
              c = std::abs(p - upLeft);
    return static_cast<unsigned char>(a <= b && a <= c ? left : b <= c ? up : upLeft);
}

// Undoes the filter of a row in place, given the row above (undone already).
bool UndoFilter(unsigned char* row, const unsigned char* up, size_t length, size_t bpp, int filter)
{
    switch (filter) {
    case 0:
        return true;
    case 1:
        for (size_t i = bpp; i < length; ++i)
            row[i] = static_cast<unsigned char>(row[i] + row[i - bpp]);
        return true;
    case 2:
        for (size_t i = 0; i < length; ++i)
            row[i] = static_cast<unsigned char>(row[i] + up[i]);
        return true;
    case 3:
        for (size_t i = 0; i < length; ++i)
            row[i] = static_cast<unsigned char>(row[i] + (((i >= bpp ? row[i - bpp] : 0) + up[i]) >> 1));
        return true;
    case 4:
        for (size_t i = 0; i < length; ++i)
            row[i] = static_cast<unsigned char>(
                row[i] + Paeth(i >= bpp ? row[i - bpp] : 0, up[i], i >= bpp ? up[i - bpp] : 0));
        return true;
    default:
        return false;
    }
}

// What a thread keeps from file to file.
struct ThreadMemory {
    Buffer file, pixels, data, zeros;
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater{
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor};
};

// A PNG of 8 bits per sample, RGB or RGBA, not interlaced (the kind
// toskavel-batch decodes itself): its data inflated by libdeflate, the
// library toskavel-batch inflates it with, and its rows' filters undone.
// False for any other kind, which libpng decodes, as in toskavel-batch.
bool DecodeCommonPng(const unsigned char* file, size_t size, ThreadMemory& memory)
{
    const unsigned char* header = file + 16;
    if (size < 33 || header[8] != 8 || (header[9] != 2 && header[9] != 6) || header[12] != 0)
        return false;
    const size_t width = BigEndian32(header), height = BigEndian32(header + 4);
    const size_t bpp = header[9] == 6 ? 4 : 3, length = width * bpp;
    size_t total = 0;
    for (int pass = 0; pass < 2; ++pass) {
        unsigned char* data = pass ? memory.data.Get(total) : nullptr;
        size_t gathered = 0;
        for (size_t at = 8; at + 12 <= size;) {
            const size_t chunk = BigEndian32(file + at);
            if (chunk > size - at - 12)
                return false;
            if (std::memcmp(file + at + 4, "IDAT", 4) == 0) {
                if (data)
                    std::copy_n(file + at + 8, chunk, data + gathered);
                gathered += chunk;
            }
            at += 12 + chunk;
        }
        total = gathered;
    }
    unsigned char* rows = memory.pixels.Get((length + 1) * height);
    if (libdeflate_zlib_decompress(memory.inflater.get(), memory.data.Get(total), total, rows,
                                   (length + 1) * height, nullptr) != LIBDEFLATE_SUCCESS)
        return false;
    const unsigned char* up = std::fill_n(memory.zeros.Get(length), length, 0) - length;
    for (size_t y = 0; y < height; ++y) {
        unsigned char* row = rows + y * (length + 1) + 1;
        if (!UndoFilter(row, up, length, bpp, row[-1]))
            return false;
        up = row;
    }
    return true;
}

bool Decode(const std::string& path, PixelSize target, ThreadMemory& memory)
{
    std::ifstream stream(path, std::ios::binary | std::ios::ate);
    if (!stream)
        return false;
    const auto size = static_cast<size_t>(stream.tellg());
    unsigned char* file = memory.file.Get(size);
    stream.seekg(0);
    if (!stream.read(reinterpret_cast<char*>(file), static_cast<std::streamsize>(size)))
        return false;
    if (size > 3 && file[0] == 0xFF && file[1] == 0xD8)
        return DecodeJpeg(file, size, target, memory.pixels);
    if (size > 8 && png_sig_cmp(file, 0, 8) == 0)
        return DecodeCommonPng(file, size, memory) || DecodePng(file, size, memory.pixels);
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: decode_floor TARGETS SOURCE THREADS\n";
        return 2;
    }
    std::ifstream list(argv[1]);
    std::vector<Target> targets;
    for (Target t; list >> t.name >> t.size.width >> t.size.height;)
        targets.push_back(t);
    const std::string source = argv[2];
    const int threadCount = std::stoi(argv[3]);
    if (targets.empty() || threadCount < 1) {
        std::cerr << "decode_floor: no targets in " << argv[1] << ", or no threads\n";
        return 2;
    }

    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};
    std::mutex printing;
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i)
        threads.emplace_back([&] {
            ThreadMemory memory;
            for (size_t index; (index = next++) < targets.size();)
                if (!Decode(source + "/" + targets[index].name, targets[index].size, memory)) {
                    std::lock_guard<std::mutex> lock(printing);
                    std::cerr << targets[index].name << ": not decoded\n";
                    ++failures;
                }
        });
    for (std::thread& thread : threads)
        thread.join();
    return failures ? 1 : 0;
}
