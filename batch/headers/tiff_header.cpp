#include <cstdint>
#include <set>

#include "batch/headers/format_header_readers.h"

namespace {

constexpr std::uint16_t kImageWidth = 256;
constexpr std::uint16_t kImageLength = 257;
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
        ClaimedSize size;
        for (size_t i = 0; i < count; ++i) {
            const size_t entry = entries + i * layout.EntrySize();
            const std::uint16_t tag = view.U16(entry, bigEndian);
            if (tag == kImageWidth)
                size.width = static_cast<long long>(EntryValue(view, entry, layout));
            else if (tag == kImageLength)
                size.height = static_cast<long long>(EntryValue(view, entry, layout));
        }
        header.images.push_back(size);
        directory = ReadNumber(view, entries + count * layout.EntrySize(), layout.OffsetSize(),
                               bigEndian);
    }
}
