#include <cstdint>

#include "batch/headers/format_header_readers.h"

namespace {

struct Box {
    size_t start = 0;    // of its contents
    size_t end = 0;      // past its last byte
    bool found = false;
};

// The first box of this type between `from` and `to`.
Box FindBox(ByteView& view, size_t from, size_t to, const char* type)
{
    for (size_t at = from; at + 8 <= to && view.Has(at, 8);) {
        std::uint64_t size = view.U32(at, true);
        size_t headerSize = 8;
        if (size == 1) {
            size = view.U64(at + 8, true);
            headerSize = 16;
        } else if (size == 0) {
            size = to - at;
        }
        if (size < headerSize || size > to - at)
            return Box();
        if (view.Matches(at + 4, type))
            return {at + headerSize, at + static_cast<size_t>(size), true};
        at += static_cast<size_t>(size);
    }
    return Box();
}

}  // namespace

void ReadIsoImageHeader(ByteView& view, ImageHeader& header)
{
    // meta (a full box: 4 bytes of version and flags) > iprp > ipco > ispe.
    const Box meta = FindBox(view, 0, view.Size(), "meta");
    if (!meta.found)
        return;
    const Box properties = FindBox(view, meta.start + 4, meta.end, "iprp");
    if (!properties.found)
        return;
    const Box container = FindBox(view, properties.start, properties.end, "ipco");
    if (!container.found)
        return;
    // Every image item has its size; the largest is the picture that is
    // decoded (the others are its tiles, its alpha or thumbnails).
    ClaimedSize largest;
    bool any = false;
    for (size_t at = container.start; at < container.end;) {
        const Box spatial = FindBox(view, at, container.end, "ispe");
        if (!spatial.found)
            break;
        const ClaimedSize size{view.U32(spatial.start + 4, true), view.U32(spatial.start + 8, true)};
        if (!any || PixelCount(size) > PixelCount(largest) || PixelCount(size) == 0)
            largest = size;
        any = true;
        if (PixelCount(size) == 0)
            break;
        at = spatial.end;
    }
    if (any && !view.CutShort())
        header.images.push_back(largest);
}
