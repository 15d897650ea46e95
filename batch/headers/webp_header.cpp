#include <cstdint>

#include "batch/base/pixel_size.h"
#include "batch/headers/format_header_readers.h"

namespace {

// The VP8X chunk's flag for an animation.
constexpr std::uint8_t kAnimationFlag = 0x02;

// Each frame of an animation is decoded onto a whole canvas.
long long FrameCount(ByteView& view)
{
    long long frames = 0;
    for (size_t at = 12; view.Has(at, 8);) {
        if (view.Matches(at, "ANMF"))
            ++frames;
        const std::uint64_t size = view.U32(at + 4);
        at += 8 + static_cast<size_t>(size + (size & 1));
    }
    return frames;
}

}  // namespace

void ReadWebpHeader(ByteView& view, ImageHeader& header)
{
    if (!view.Matches(0, "RIFF") || !view.Matches(8, "WEBP"))
        return;
    ClaimedSize size;
    long long frames = 1;
    if (view.Matches(12, "VP8 ")) {
        size = {view.U16(26) & 0x3FFF, view.U16(28) & 0x3FFF};
    } else if (view.Matches(12, "VP8L")) {
        const std::uint32_t bits = view.U32(21);
        size = {(bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1};
    } else if (view.Matches(12, "VP8X")) {
        size = {(view.U32(24) & 0xFFFFFF) + 1, (view.U32(27) & 0xFFFFFF) + 1};
        if (view.U8(20) & kAnimationFlag)
            frames = FrameCount(view);
    } else {
        return;
    }
    if (view.CutShort())
        return;
    // Once the frames together pass the limit, more of them change nothing.
    long long total = 0;
    for (long long i = 0; i < frames && total <= kMaxArea; ++i) {
        header.images.push_back(size);
        total += PixelCount(size);
    }
}
