#include <algorithm>
#include <cstdint>
#include <set>

#include <wx/intl.h>

#include "batch/base/pixel_size.h"
#include "batch/headers/format_header_readers.h"

namespace {

constexpr std::uint16_t kImageWidth = 256;
constexpr std::uint16_t kImageLength = 257;
constexpr std::uint16_t kBitsPerSample = 258;
constexpr std::uint16_t kCompression = 259;
constexpr std::uint16_t kSamplesPerPixel = 277;
constexpr std::uint16_t kStripByteCounts = 279;
constexpr std::uint16_t kTileByteCounts = 325;
constexpr std::uint16_t kShort = 3;
constexpr std::uint16_t kLong = 4;
constexpr std::uint16_t kLong8 = 16;
constexpr std::uint16_t kBigTiffVersion = 43;

// Where the numbers of a classic TIFF or a BigTIFF lie.
struct Layout {
    bool bigEndian;
    bool big;  // BigTIFF: 64-bit offsets and counts

    size_t OffsetSize() const { return big ? 8 : 4; }
    size_t CountSize() const { return big ? 8 : 2; }
    size_t EntrySize() const { return big ? 20 : 12; }
};

std::uint64_t ReadNumber(ByteView& view, size_t at, size_t size, bool bigEndian)
{
    switch (size) {
    case 2:
        return view.U16(at, bigEndian);
    case 4:
        return view.U32(at, bigEndian);
    default:
        return view.U64(at, bigEndian);
    }
}

// The value of a size tag, stored in the entry itself.
std::uint64_t EntryValue(ByteView& view, size_t entry, const Layout& layout)
{
    const std::uint16_t type = view.U16(entry + 2, layout.bigEndian);
    const size_t value = entry + 4 + layout.OffsetSize();
    switch (type) {
    case kShort:
        return view.U16(value, layout.bigEndian);
    case kLong:
        return view.U32(value, layout.bigEndian);
    case kLong8:
        return layout.big ? view.U64(value, layout.bigEndian) : 0;
    default:
        return 0;
    }
}

// Where the values of an entry of SHORT, LONG or LONG8 values lie (in the
// entry when they fit, else where it points), how many there are and the
// size of each; nothing when they are of another type or not in the file,
// so that reading them never cuts the view short.
struct Values {
    size_t at = 0, count = 0, size = 0;

    std::uint64_t Get(ByteView& view, size_t index, const Layout& layout) const
    {
        return index < count ? ReadNumber(view, at + index * size, size, layout.bigEndian) : 0;
    }
};

Values ValuesOf(ByteView& view, size_t entry, const Layout& layout)
{
    const std::uint16_t type = view.U16(entry + 2, layout.bigEndian);
    const size_t size = type == kShort ? 2 : type == kLong ? 4 : type == kLong8 ? 8 : 0;
    const std::uint64_t count = ReadNumber(view, entry + 4, layout.OffsetSize(), layout.bigEndian);
    if (size == 0 || count > view.Size())
        return {};
    std::uint64_t at = entry + 4 + layout.OffsetSize();
    if (count * size > layout.OffsetSize())
        at = ReadNumber(view, static_cast<size_t>(at), layout.OffsetSize(), layout.bigEndian);
    if (at > view.Size() || !view.Has(static_cast<size_t>(at), static_cast<size_t>(count) * size))
        return {};
    return {static_cast<size_t>(at), static_cast<size_t>(count), size};
}

// The compressions that make at most about 4096 bytes of one (none,
// PackBits, LZW, Deflate): a page stored so in far fewer bytes than its
// picture needs is damaged, whatever its decoder would ask for first.
bool CompressesBoundedly(std::uint64_t compression)
{
    return compression == 1 || compression == 5 || compression == 8 || compression == 32773 ||
           compression == 32946;
}
constexpr unsigned long long kMostCompression = 4096;

// What one directory says of its page.
struct Page {
    ClaimedSize size;
    std::uint64_t bits = 1, samples = 1, compression = 1;
    std::uint64_t stored = 0;  // the bytes of its strips or tiles
    bool storedKnown = false;

    bool DataEndsLongBefore() const
    {
        const long long pixels = PixelCount(size);
        if (!storedKnown || !CompressesBoundedly(compression) || pixels > kMaxArea)
            return false;
        const unsigned long long bytes =
            static_cast<unsigned long long>(pixels) * std::min<std::uint64_t>(samples, 16) *
            std::min<std::uint64_t>(bits, 64) / 8;
        return bytes / kMostCompression > stored;
    }
};

// The sum of a strip or tile byte count entry's values, as far as the
// file's own size (which no more data can be in); not known when the file
// ends within them.
void AddStoredBytes(ByteView& view, size_t entry, const Layout& layout, Page& page)
{
    const Values counts = ValuesOf(view, entry, layout);
    if (counts.count == 0)
        return;
    for (size_t i = 0; i < counts.count && page.stored < view.Size(); ++i)
        page.stored += std::min<std::uint64_t>(counts.Get(view, i, layout), view.Size());
    page.storedKnown = true;
}

}  // namespace

// Every directory of the main chain is a page the toolkit can decode.
void ReadTiffHeader(ByteView& view, ImageHeader& header)
{
    const bool bigEndian = view.Matches(0, "MM");
    const Layout layout{bigEndian, view.U16(2, bigEndian) == kBigTiffVersion};
    std::uint64_t directory = ReadNumber(view, layout.big ? 8 : 4, layout.OffsetSize(), bigEndian);
    std::set<std::uint64_t> visited;
    while (directory != 0 && directory < view.Size() && visited.insert(directory).second) {
        const size_t at = static_cast<size_t>(directory);
        const std::uint64_t count = ReadNumber(view, at, layout.CountSize(), bigEndian);
        const size_t entries = at + layout.CountSize();
        if (view.CutShort() || count > view.Size() ||
            !view.Has(entries, static_cast<size_t>(count) * layout.EntrySize()))
            return;
        Page page;
        for (size_t i = 0; i < count; ++i) {
            const size_t entry = entries + i * layout.EntrySize();
            const std::uint16_t tag = view.U16(entry, bigEndian);
            if (tag == kImageWidth)
                page.size.width = static_cast<long long>(EntryValue(view, entry, layout));
            else if (tag == kImageLength)
                page.size.height = static_cast<long long>(EntryValue(view, entry, layout));
            else if (tag == kBitsPerSample)
                page.bits = ValuesOf(view, entry, layout).Get(view, 0, layout);
            else if (tag == kSamplesPerPixel)
                page.samples = EntryValue(view, entry, layout);
            else if (tag == kCompression)
                page.compression = EntryValue(view, entry, layout);
            else if (tag == kStripByteCounts || tag == kTileByteCounts)
                AddStoredBytes(view, entry, layout, page);
        }
        header.images.push_back(page.size);
        if (page.DataEndsLongBefore() && header.flaw.empty())
            header.flaw = _("its data ends long before its picture does");
        directory = ReadNumber(view, entries + count * layout.EntrySize(), layout.OffsetSize(),
                               bigEndian);
    }
}
