/*
 * Walks the length-prefixed boxes of a file, one nesting level at a time. The searches step from
 * each box's end to the next through BoxAt, and give up at the first that does not fit its range.
 */
#include "batch/headers/iso_boxes.h"

#include <cstdint>

namespace {

// The box starting at `at`, which must end by `to`; not found when its
// size does not fit.
IsoBox BoxAt(ByteView& view, size_t at, size_t to)
{
    if (at + 8 > to || !view.Has(at, 8))
        return IsoBox();
    std::uint64_t size = view.U32(at, true);
    size_t headerSize = 8;
    if (size == 1) {
        size = view.U64(at + 8, true);
        headerSize = 16;
    } else if (size == 0) {
        size = to - at;
    }
    // A size smaller than the header would stall the walk; past this check a box's end lies beyond
    // its start, so the loops finish.
    if (size < headerSize || size > to - at)
        return IsoBox();
    return {at, at + headerSize, at + static_cast<size_t>(size), true};
}

}  // namespace

IsoBox FindIsoBox(ByteView& view, size_t from, size_t to, const char* type)
{
    for (IsoBox box = BoxAt(view, from, to); box.found; box = BoxAt(view, box.end, to))
        if (view.Matches(box.at + 4, type))
            return box;
    return IsoBox();
}

IsoBox NthIsoBox(ByteView& view, size_t from, size_t to, unsigned index)
{
    unsigned count = 0;
    // Index 0 finds nothing, since the count is raised before it is compared.
    for (IsoBox box = BoxAt(view, from, to); box.found; box = BoxAt(view, box.end, to))
        if (++count == index)
            return box;
    return IsoBox();
}

IsoBox FindIsoPath(ByteView& view, std::initializer_list<const char*> path)
{
    IsoBox box{0, 0, view.Size(), true};
    for (const char* type : path) {
        box = FindIsoBox(view, box.start, box.end, type);
        if (!box.found)
            return box;
    }
    return box;
}
