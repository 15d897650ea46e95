#include <algorithm>
#include <cstdint>
#include <vector>

#include <wx/intl.h>

#include "batch/base/pixel_size.h"
#include "batch/headers/format_header_readers.h"

namespace {

constexpr size_t kDirectorySize = 6;
constexpr size_t kEntrySize = 16;
constexpr size_t kChunkHeader = 8;  // four-letter name and data length
constexpr std::uint32_t kAniHeaderSize = 36;
// The toolkit decodes an icon file anew for every image taken from it, and
// an animated cursor with every icon in it each time, so the work grows with
// the square of the count: a file of a few thousand tiny images takes
// minutes. Real ones hold a handful.
constexpr unsigned kMostImages = 256;

// The toolkit decodes the image of an icon chunk that it judges best; this
// takes the one that would be worst to decode: one without pixels, or else
// the largest.
ClaimedSize WorstIconImage(ByteView& view, size_t at)
{
    ImageHeader icon;
    if (LooksLikeIcon(view, at))
        ReadIconHeader(view, at, icon);
    ClaimedSize worst;
    for (const ClaimedSize& size : icon.images) {
        if (PixelCount(size) == 0)
            return size;
        if (PixelCount(size) > PixelCount(worst))
            worst = size;
    }
    return worst;
}

// What the chunks of an animated cursor say, walked as the toolkit's decoder
// walks them: container chunks are entered, the header and the rate and
// sequence tables are read as long as the header's step count says, an icon
// chunk's image is decoded, and anything else is passed over.
struct AniChunks {
    bool cutShort = false;  // a header or table reaches past the end
    bool hasHeader = false;
    std::uint32_t frames = 0;
    std::uint32_t steps = 0;
    std::vector<std::uint32_t> sequence;
    std::vector<ClaimedSize> icons;
};

AniChunks WalkAniChunks(ByteView& view)
{
    AniChunks chunks;
    size_t at = 0;
    while (view.Has(at, kChunkHeader) && !view.CutShort()) {
        std::uint32_t length = view.U32(at + 4);
        length += length % 2;  // chunks are padded to an even length
        const size_t data = at + kChunkHeader;
        if (view.Matches(at, "RIFF") || view.Matches(at, "LIST")) {
            at = data + 4;
        } else if (view.Matches(at, "anih")) {
            if (length != kAniHeaderSize || chunks.hasHeader)
                break;
            chunks.cutShort = !view.Has(data, kAniHeaderSize);
            chunks.hasHeader = true;
            chunks.frames = view.U32(data + 4);
            chunks.steps = view.U32(data + 8);
            at = data + kAniHeaderSize;
        } else if ((view.Matches(at, "rate") || view.Matches(at, "seq ")) && chunks.hasHeader) {
            const bool sequence = view.Matches(at, "seq ");
            at = data;
            chunks.cutShort = chunks.cutShort || at > view.Size() ||
                              chunks.steps > (view.Size() - at) / 4;
            for (std::uint32_t i = 0; i < chunks.steps && view.Has(at, 4); ++i, at += 4)
                if (sequence)
                    chunks.sequence.push_back(view.U32(at));
        } else if (view.Matches(at, "icon")) {
            chunks.icons.push_back(WorstIconImage(view, data));
            at = data + length;
        } else {
            at = data + length;
        }
    }
    return chunks;
}

}  // namespace

bool LooksLikeIcon(ByteView& view, size_t at)
{
    const std::uint16_t type = view.U16(at + 2);
    const bool icon = view.U16(at) == 0 && (type == 1 || type == 2) && view.U16(at + 4) != 0;
    return icon && !view.CutShort();
}

void ReadIconHeader(ByteView& view, size_t at, ImageHeader& header)
{
    const std::uint16_t count = view.U16(at + 4);
    if (count > kMostImages) {
        header.flaw = _("it holds more images than the 256 read from one icon or cursor");
        return;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        const size_t entry = at + kDirectorySize + i * kEntrySize;
        const size_t image = at + view.U32(entry + 12);
        const bool png = view.Matches(image, "\x89PNG\r\n\x1A\n");
        const ClaimedSize size = png ? PngSize(view, image) : DibSize(view, image, true);
        if (view.CutShort())
            return;
        header.images.push_back(size);
    }
}

// The decoder makes one image per step, each a copy of the icon that the
// sequence (or, without one, the step's own number) names.
void ReadAniHeader(ByteView& view, ImageHeader& header)
{
    const AniChunks chunks = WalkAniChunks(view);
    // The decoder reads a table or header cut short as if it were whole, the
    // rest taken from whatever memory held.
    if (chunks.cutShort) {
        header.flaw = _("it is cut short inside its header or frame table");
        return;
    }
    if (!chunks.hasHeader || chunks.steps == 0)
        return;
    // The decoder makes room for both counts before it reads any frame.
    if (chunks.frames > view.Size() || chunks.steps > view.Size()) {
        header.flaw = _("its header claims more frames than it holds");
        return;
    }
    if (chunks.steps > kMostImages || chunks.icons.size() > kMostImages) {
        header.flaw = _("it holds more images than the 256 read from one icon or cursor");
        return;
    }
    const bool sequenced = chunks.sequence.size() == chunks.steps;
    if (!sequenced && chunks.steps != chunks.icons.size()) {
        header.flaw = _("its header claims more frames than it holds");
        return;
    }
    // Every step decodes all the icons again. (Icons too large even once are
    // left to the size check, which says so.)
    long long iconPixels = 0;
    for (const ClaimedSize& icon : chunks.icons)
        iconPixels += std::min(PixelCount(icon), kMaxArea + 1);
    if (iconPixels <= kMaxArea && iconPixels * chunks.steps > kMaxArea) {
        header.flaw = _("decoding all of its frames would take too long");
        return;
    }
    for (std::uint32_t step = 0; step < chunks.steps; ++step) {
        const std::uint32_t icon = sequenced ? chunks.sequence[step] : step;
        if (icon >= chunks.icons.size()) {
            header.flaw = _("its sequence names a frame it does not hold");
            return;
        }
        header.images.push_back(chunks.icons[icon]);
    }
}
