/*
 * Reads PNM maps deeper than 8 bits into a DeepImage and writes one back as raw P5 or P6. Reading
 * screens the header first and leaves the samples to DecodeDeepPnmRaster, where an empty string
 * means success. Writing builds the whole file in memory.
 */
#include "batch/formats/pnm/pnm_deep.h"

#include <string>

#include "batch/formats/pnm/pnm_header.h"
#include "batch/formats/pnm/pnm_raster.h"

DeepRead ReadDeepPnm(const Bytes& file, DeepImage& image)
{
    PnmHeader header;
    // A header that cannot be parsed also counts as NotDeep, not as Failed.
    if (!ParsePnmHeader(file, header) || header.IsBitmap() || header.maxValue <= 255)
        return DeepRead::NotDeep;
    return DecodeDeepPnmRaster(file, header, image).empty() ? DeepRead::Read : DeepRead::Failed;
}

bool WriteDeepPnm(const DeepImage& image, Bytes& encoded)
{
    const int colours = image.IsGrey() ? 1 : 3;
    // Depths outside 9 to 16 are written as 16. The largest value thus stays above 255, which is
    // what makes two bytes a sample correct; 12 bits give 4095.
    const int bits = image.bits > 8 && image.bits <= 16 ? image.bits : 16;
    const std::string header = (colours == 1 ? "P5\n" : "P6\n") + std::to_string(image.width) +
                               " " + std::to_string(image.height) + "\n" +
                               std::to_string((1 << bits) - 1) + "\n";
    encoded.assign(header.begin(), header.end());
    encoded.reserve(encoded.size() + image.samples.size() / image.channels * colours * 2);
    // Steps by all channels but writes only the colours, which skips alpha.
    for (size_t at = 0; at < image.samples.size(); at += static_cast<size_t>(image.channels))
        for (int c = 0; c < colours; ++c) {
            const uint32_t value = NarrowSample(image.samples[at + static_cast<size_t>(c)], bits);
            encoded.push_back(static_cast<unsigned char>(value >> 8));
            encoded.push_back(static_cast<unsigned char>(value & 0xFF));
        }
    return true;
}
