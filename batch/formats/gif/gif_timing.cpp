/*
 * Rewrites an encoded GIF in memory with a new loop count and new frame delays. giflib decodes the
 * whole file into a structure, the extension blocks of its frames are edited there, and a second
 * giflib handle encodes the result into a fresh buffer. The decoder owns the colour maps and
 * frames throughout, and the encoder only borrows them. The caller's bytes are replaced only once
 * every step has succeeded.
 */
#include "batch/formats/gif/gif_timing.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <gif_lib.h>

namespace {

// The read position giflib's callback keeps between calls, reached through UserData. The bytes are
// held by reference, so they must stay unchanged while decoding.
struct Reading {
    const Bytes& bytes;
    size_t position = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* into, int length)
{
    auto* reading = static_cast<Reading*>(gif->UserData);
    // Near the end this gives fewer bytes than asked, then 0, which giflib takes as a failed read.
    const size_t count =
        std::min(static_cast<size_t>(length), reading->bytes.size() - reading->position);
    std::memcpy(into, reading->bytes.data() + reading->position, count);
    reading->position += count;
    return static_cast<int>(count);
}

int AppendToMemory(GifFileType* gif, const GifByteType* from, int length)
{
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), from, from + length);
    return length;
}

struct CloseDecoder {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using Decoded = std::unique_ptr<GifFileType, CloseDecoder>;

// Null on failure, with a partly decoded file closed by the deleter.
Decoded Slurp(Reading& reading)
{
    int error = 0;
    Decoded gif(DGifOpen(&reading, ReadFromMemory, &error));
    if (!gif || DGifSlurp(gif.get()) != GIF_OK)
        return nullptr;
    return gif;
}

const char kLoopApplication[] = "NETSCAPE2.0";
// The name's length without the terminating zero, as the block stores only the 11 characters.
constexpr int kLoopApplicationLength = 11;

bool IsLoopApplication(const ExtensionBlock& block)
{
    return block.Function == APPLICATION_EXT_FUNC_CODE &&
           block.ByteCount == kLoopApplicationLength &&
           std::memcmp(block.Bytes, kLoopApplication, kLoopApplicationLength) == 0;
}

// Rebuilds the extensions before the first frame: the requested loop block
// first, then every other extension but the old loop blocks.
bool SetLoopCount(SavedImage& first, std::optional<int> loopCount)
{
    int count = 0;
    ExtensionBlock* blocks = nullptr;
    bool ok = true;
    // Without a requested count no loop block is added, yet the old ones are still dropped below,
    // so the file ends up with none.
    if (loopCount) {
        unsigned char name[kLoopApplicationLength];
        std::memcpy(name, kLoopApplication, kLoopApplicationLength);
        // The count goes low byte first: 300 becomes 44, 1. Only its low 16 bits are kept.
        unsigned char data[3] = {1, static_cast<unsigned char>(*loopCount & 0xff),
                                 static_cast<unsigned char>((*loopCount >> 8) & 0xff)};
        ok = GifAddExtensionBlock(&count, &blocks, APPLICATION_EXT_FUNC_CODE, sizeof name, name) ==
                 GIF_OK &&
             GifAddExtensionBlock(&count, &blocks, CONTINUE_EXT_FUNC_CODE, sizeof data, data) ==
                 GIF_OK;
    }
    for (int i = 0; ok && i < first.ExtensionBlockCount; ++i) {
        const ExtensionBlock& block = first.ExtensionBlocks[i];
        // The count sits in a continuation block right after the named one, so both must go; a
        // continuation following another application's block is kept.
        const bool oldLoop = IsLoopApplication(block) ||
                             (i > 0 && IsLoopApplication(first.ExtensionBlocks[i - 1]) &&
                              block.Function == CONTINUE_EXT_FUNC_CODE);
        if (!oldLoop)
            ok = GifAddExtensionBlock(&count, &blocks, block.Function,
                                      static_cast<unsigned>(block.ByteCount),
                                      block.Bytes) == GIF_OK;
    }
    if (!ok) {
        GifFreeExtensions(&count, &blocks);
        return false;
    }
    // The old list can be freed only now, as the loop above copies from it. The frame then owns
    // the new list, which is freed when the decoder closes.
    GifFreeExtensions(&first.ExtensionBlockCount, &first.ExtensionBlocks);
    first.ExtensionBlockCount = count;
    first.ExtensionBlocks = blocks;
    return true;
}

bool SetDelays(GifFileType& gif, const std::vector<long>& delaysMs)
{
    // Stops at the shorter of the two lists; frames beyond the given delays keep their own.
    for (int i = 0; i < gif.ImageCount && i < static_cast<int>(delaysMs.size()); ++i) {
        // These values stand for a frame that has no control block of its own.
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(&gif, i, &control);
        // The file counts in hundredths of a second.
        control.DelayTime = static_cast<int>(std::clamp<long>((delaysMs[i] + 5) / 10, 0, 0xffff));
        // Clears such a frame before the next is drawn, which would otherwise show it through its
        // own transparent pixels.
        if (control.TransparentColor != NO_TRANSPARENT_COLOR)
            control.DisposalMode = DISPOSE_BACKGROUND;
        // Replaces the frame's control block, or adds one if it has none.
        if (EGifGCBToSavedExtension(&control, &gif, i) != GIF_OK)
            return false;
    }
    return true;
}

bool Write(GifFileType& from, Bytes& out)
{
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendToMemory, &error);
    if (!gif)
        return false;
    gif->SWidth = from.SWidth;
    gif->SHeight = from.SHeight;
    gif->SColorResolution = from.SColorResolution;
    gif->SBackGroundColor = from.SBackGroundColor;
    gif->AspectByte = from.AspectByte;
    // The colour map and the frames are lent: writing the screen copies the
    // map (and closing frees only that copy), and nothing frees the frames.
    gif->SColorMap = from.SColorMap;
    gif->ImageCount = from.ImageCount;
    gif->SavedImages = from.SavedImages;
    if (EGifSpew(gif) == GIF_OK)
        return true;  // written and closed
    // A failed spew returns before it closes: closing a file written through
    // a callback cannot fail.
    if (gif->SColorMap == from.SColorMap)
        gif->SColorMap = nullptr;
    EGifCloseFile(gif, nullptr);
    return false;
}

}  // namespace

bool ApplyGifTiming(Bytes& gif, const GifTiming& timing)
{
    Reading reading{gif};
    Decoded decoded = Slurp(reading);
    if (!decoded || decoded->ImageCount == 0 ||
        !SetLoopCount(decoded->SavedImages[0], timing.loopCount) ||
        !SetDelays(*decoded, timing.delaysMs))
        return false;
    Bytes rewritten;
    if (!Write(*decoded, rewritten))
        return false;
    // Decoding is complete by now, so nothing reads the old bytes through the reference in Reading
    // any more.
    gif.swap(rewritten);
    return true;
}
