#pragma once

#include <array>
#include <optional>

#include "batch/base/bytes.h"
#include "batch/base/pixel_size.h"
#include "batch/formats/chroma.h"

// The quantization tables a JPEG declares (up to four, each 64 values in
// natural order), as libjpeg reads them from its header.
struct JpegTables {
    static constexpr int kSlots = 4;
    std::array<std::optional<std::array<unsigned, 64>>, kSlots> quant;
};

// What a JPEG's header says, read by libjpeg in one pass.
struct JpegHeader {
    PixelSize size;  // as stored, before any orientation is applied
    JpegTables tables;
    // Every component is subsampled alike across and down (grey, 4:4:4,
    // 4:2:0): libjpeg's reduced decode then reduces the colour with the
    // rest. Otherwise (4:2:2, say) it blurs the colour across a block.
    bool evenSubsampling = true;
    // How its colour is sampled; nothing for a layout of its own.
    std::optional<Chroma> chroma;
};

// The header of a JPEG file, or nothing when the bytes are not a JPEG that
// libjpeg can read the header of.
std::optional<JpegHeader> ReadJpegHeader(const Bytes& file);

// The tables libjpeg writes at a quality from 1 to 100, for colour images
// (luminance and chrominance) or greyscale ones (luminance only).
JpegTables StandardJpegTables(int quality, bool colour);
