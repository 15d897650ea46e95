#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "batch/base/bytes.h"

// How the samples of a picture are to be understood, as the ITU's coding-
// independent code points (CICP, ISO/IEC 23091-2) number them: what AVIF
// and HEIC files state instead of, or beside, an ICC profile.
struct ColourDescription {
    int primaries = 2;  // 2: unspecified
    int transfer = 2;
    int matrix = 2;
    bool fullRange = true;
    // The content light levels of an HDR picture (CTA-861.3), in cd/m², 0
    // when the file does not state them.
    unsigned maxContentLight = 0, maxFrameAverageLight = 0;
};

// The resolution a file states, as the toolkit's image options keep it:
// dots per inch or per centimetre (wxIMAGE_RESOLUTION_INCHES or _CM).
struct DeepResolution {
    int unit = 0;  // 0: none stated
    double x = 0, y = 0;
};

// A picture of more than 8 bits per sample, which the toolkit's images
// (8 bits) cannot hold: every sample as 16 bits, scaled to the whole range
// (0 to 65535 whatever the source's depth), channels interleaved, rows top
// down without padding. Alpha, where there is any, is straight (not
// multiplied into the colours) and last.
struct DeepImage {
    int width = 0;
    int height = 0;
    int channels = 0;  // 1 grey, 2 grey and alpha, 3 RGB, 4 RGB and alpha
    int bits = 16;     // the source's own bits per sample (9 to 16)
    std::vector<uint16_t> samples;

    // What the file says beside the pixels, for the formats whose own
    // libraries read and write it (EXIF from its TIFF header on, XMP, ICC).
    Bytes exif, xmp, icc;
    std::optional<ColourDescription> colour;
    DeepResolution resolution;
    bool lossless = false;  // stored without loss, to be written so
    // A TIFF source's compression (libtiff's COMPRESSION_ number), which a
    // TIFF copy keeps where it can; 0 for other sources.
    int tiffCompression = 0;

    bool HasAlpha() const { return channels == 2 || channels == 4; }
    bool IsGrey() const { return channels <= 2; }
    size_t RowSamples() const { return static_cast<size_t>(width) * channels; }
    uint16_t* Row(int y) { return samples.data() + RowSamples() * static_cast<size_t>(y); }
    const uint16_t* Row(int y) const
    {
        return samples.data() + RowSamples() * static_cast<size_t>(y);
    }

    // Makes it width x height of `channels`, every sample 0. Returns false
    // when the memory cannot be had.
    bool Allocate(int newWidth, int newHeight, int newChannels);
};

// A sample of `bits` bits (0 to 2^bits - 1) on the whole 16-bit range, and back.
inline uint16_t WidenSample(uint32_t value, int bits)
{
    const uint32_t top = (1u << bits) - 1;
    return static_cast<uint16_t>((value * 65535u + top / 2) / top);
}
inline uint32_t NarrowSample(uint16_t value, int bits)
{
    const uint32_t top = (1u << bits) - 1;
    return (value * top + 32767u) / 65535u;
}
