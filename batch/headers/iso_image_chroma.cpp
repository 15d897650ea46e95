#include "batch/headers/iso_image_chroma.h"

#include <cstdint>

namespace {

// A grid's tiles, or the picture an identity item turns, then their own.
constexpr int kMostDerivations = 2;

// Where the boxes of a full box (4 bytes of version and flags) start.
size_t Contents(const IsoBox& fullBox)
{
    return fullBox.start + 4;
}

std::optional<std::uint32_t> PrimaryItem(ByteView& view, const IsoBox& meta)
{
    const IsoBox primary = FindIsoBox(view, Contents(meta), meta.end, "pitm");
    if (!primary.found)
        return std::nullopt;
    return view.U8(primary.start) == 0 ? view.U16(primary.start + 4, true)
                                       : view.U32(primary.start + 4, true);
}

// The first item that `item` is made of (its first 'dimg' reference: a
// grid's first tile).
std::optional<std::uint32_t> FirstSourceOf(ByteView& view, const IsoBox& meta, std::uint32_t item)
{
    const IsoBox references = FindIsoBox(view, Contents(meta), meta.end, "iref");
    if (!references.found)
        return std::nullopt;
    const bool wideIds = view.U8(references.start) != 0;
    const size_t idSize = wideIds ? 4 : 2;
    const auto idAt = [&](size_t at) -> std::uint32_t {
        return wideIds ? view.U32(at, true) : view.U16(at, true);
    };
    for (IsoBox made = FindIsoBox(view, Contents(references), references.end, "dimg"); made.found;
         made = FindIsoBox(view, made.end, references.end, "dimg")) {
        if (idAt(made.start) != item)
            continue;
        if (view.U16(made.start + idSize, true) == 0)
            return std::nullopt;
        const std::uint32_t first = idAt(made.start + idSize + 2);
        return view.CutShort() ? std::nullopt : std::optional<std::uint32_t>(first);
    }
    return std::nullopt;
}

std::optional<Chroma> ChromaOfConfiguration(ByteView& view, const IsoBox& box)
{
    // The configuration's byte at `offset`, where the box holds it.
    const auto holds = [&box](size_t offset) { return box.start + offset < box.end; };
    std::optional<Chroma> chroma;
    if (view.Matches(box.at + 4, "av1C") && holds(2)) {
        // After the marker and version, and the profile and level: the tier,
        // depth, monochrome flag, subsampling across and down, and the
        // chroma sample position.
        const std::uint8_t layout = view.U8(box.start + 2);
        const bool across = (layout & 0x08) != 0, down = (layout & 0x04) != 0;
        chroma = (layout & 0x10)     ? Chroma::None
                 : across && down    ? Chroma::Quarter
                 : across            ? Chroma::HalfAcross
                 : down              ? Chroma::HalfDown
                                     : Chroma::Full;
    } else if (view.Matches(box.at + 4, "hvcC") && holds(16)) {
        // The last two bits of its 17th byte: chroma_format_idc.
        static const Chroma kByFormat[] = {Chroma::None, Chroma::Quarter, Chroma::HalfAcross,
                                           Chroma::Full};
        chroma = kByFormat[view.U8(box.start + 16) & 0x03];
    }
    return view.CutShort() ? std::nullopt : chroma;
}

// The chroma the decoder configuration among `item`'s properties states:
// the property association box (ipma) lists each item's properties by their
// places (from 1) in the property container (ipco).
std::optional<Chroma> ChromaOfItem(ByteView& view, const IsoBox& container,
                                   const IsoBox& associations, std::uint32_t item)
{
    const bool wideIds = view.U8(associations.start) != 0;
    const bool wideIndices = (view.U32(associations.start, true) & 1) != 0;
    const std::uint32_t entries = view.U32(associations.start + 4, true);
    size_t at = associations.start + 8;
    for (std::uint32_t entry = 0; entry < entries && at < associations.end && !view.CutShort();
         ++entry) {
        const std::uint32_t id = wideIds ? view.U32(at, true) : view.U16(at, true);
        at += wideIds ? 4 : 2;
        const std::uint8_t count = view.U8(at++);
        for (unsigned property = 0; property < count; ++property) {
            const unsigned index = wideIndices ? view.U16(at, true) & 0x7FFFu : view.U8(at) & 0x7Fu;
            at += wideIndices ? 2 : 1;
            if (id != item)
                continue;
            const IsoBox box = NthIsoBox(view, container.start, container.end, index);
            if (box.found)
                if (const std::optional<Chroma> chroma = ChromaOfConfiguration(view, box))
                    return chroma;
        }
        if (id == item)
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Chroma> ReadIsoImageChroma(ByteView& view, const IsoBox& meta)
{
    const IsoBox properties = FindIsoBox(view, Contents(meta), meta.end, "iprp");
    if (!properties.found)
        return std::nullopt;
    const IsoBox container = FindIsoBox(view, properties.start, properties.end, "ipco");
    const IsoBox associations = FindIsoBox(view, properties.start, properties.end, "ipma");
    if (!container.found || !associations.found)
        return std::nullopt;
    std::optional<std::uint32_t> item = PrimaryItem(view, meta);
    for (int derivation = 0; item && derivation <= kMostDerivations; ++derivation) {
        if (const std::optional<Chroma> chroma = ChromaOfItem(view, container, associations, *item))
            return chroma;
        item = FirstSourceOf(view, meta, *item);
    }
    return std::nullopt;
}
