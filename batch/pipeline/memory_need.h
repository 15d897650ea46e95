#pragma once

#include <cstdint>
#include <vector>

#include "batch/base/bytes.h"
#include "batch/resample/target_size.h"

// About the most memory rescaling a file in memory into `sizes` takes, from
// what its header claims, before a pixel is decoded: the file itself, and
// kBytesPerPixel for each pixel of its images and of the largest image's
// copies (the decoded picture, the copy made of it, the encoder's buffers).
std::uint64_t MemoryNeed(const Bytes& file, const std::vector<SizeRequest>& sizes);

// Measured on pictures of 2^28 pixels decoded whole: a PNG took 1.53 GiB
// (its inflated rows beside its pixels), 6.1 bytes a pixel, a JPEG XL
// 1.57 GB.
constexpr std::uint64_t kBytesPerPixel = 7;

// What a picture read in bands takes, whatever its size: its bands and the
// encoder's buffers (a 40000 x 25000 JPEG, well under 150 MiB).
constexpr std::uint64_t kBandedMemoryNeed = std::uint64_t{160} << 20;
