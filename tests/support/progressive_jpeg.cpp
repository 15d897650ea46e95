/*
 * Writes a grey progressive JPEG split into a chosen number of scans. ScanScript lists the scans,
 * and WriteProgressiveJpeg gives that list to libjpeg before compressing a simple pattern row by
 * row.
 */
#include "tests/support/progressive_jpeg.h"

#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

// Scans of one component: DC, then the 63 AC bands at the first bit, then
// each band refined by a bit at a time, point transform from 10 (the most libjpeg takes) down.
std::vector<jpeg_scan_info> ScanScript(int scans)
{
    // Entries are added until there are as many as asked for: 100 gives the DC, 63 first passes
    // and 36 refinements from bit 10 to 9. The full script has 1 + 63 + 630 = 694.
    std::vector<jpeg_scan_info> script;
    script.push_back({1, {0}, 0, 0, 0, 0});
    for (int band = 1; band <= 63 && static_cast<int>(script.size()) < scans; ++band)
        script.push_back({1, {0}, band, band, 0, 10});
    for (int bit = 10; bit > 0; --bit)
        for (int band = 1; band <= 63 && static_cast<int>(script.size()) < scans; ++band)
            script.push_back({1, {0}, band, band, bit, bit - 1});
    return script;
}

}  // namespace

bool WriteProgressiveJpeg(const wxString& path, int width, int height, int scans)
{
    std::FILE* file = std::fopen(path.utf8_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    const std::vector<jpeg_scan_info> script = ScanScript(scans);
    // Set after jpeg_set_defaults, which clears the script; libjpeg keeps just the pointer, so the
    // vector must live until the compression ends.
    info.scan_info = script.data();
    info.num_scans = static_cast<int>(script.size());
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            row[static_cast<size_t>(x)] = static_cast<unsigned char>((x * 7 + y * 13) & 0xFF);
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // A count outside 1 to 694 still writes a file, but returns false.
    return std::fclose(file) == 0 && static_cast<int>(script.size()) == scans;
}
