#include <cstdint>

#include <wx/intl.h>

#include "batch/formats/frame_sequence_reader.h"

#include "batch/headers/format_header_readers.h"
#include "batch/headers/iso_boxes.h"
#include "batch/headers/iso_image_chroma.h"

namespace {

// An image sequence's frames (AVIF's avis): its first track's frame count
// (stsz) and the size its first sample entry gives them (stsd). False when
// the file has no such track.
bool ReadTrackFrames(ByteView& view, ImageHeader& header)
{
    const IsoBox table = FindIsoPath(view, {"moov", "trak", "mdia", "minf", "stbl"});
    if (!table.found)
        return false;
    // Both full boxes: 4 bytes of version and flags first.
    const IsoBox sizes = FindIsoBox(view, table.start, table.end, "stsz");
    const IsoBox descriptions = FindIsoBox(view, table.start, table.end, "stsd");
    if (!sizes.found || !descriptions.found)
        return false;
    const std::uint32_t frames = view.U32(sizes.start + 8, true);
    // After the entry count, a visual sample entry: its size and type, 6
    // reserved bytes, a reference index, 16 bytes, then width and height.
    const size_t entry = descriptions.start + 8;
    const ClaimedSize size{view.U16(entry + 32, true), view.U16(entry + 34, true)};
    if (view.CutShort() || frames == 0)
        return false;
    if (frames > kMostSequenceFrames) {
        header.flaw = wxString::Format(_("it claims %u frames, more than the %u a sequence may have"),
                                       frames, kMostSequenceFrames);
        return true;
    }
    header.images.assign(frames, size);
    return true;
}

}  // namespace

void ReadIsoImageHeader(ByteView& view, ImageHeader& header)
{
    // A sequence's frames are what a reader of sequences decodes; they are
    // weighed so in builds without one too.
    if (ReadTrackFrames(view, header))
        return;
    // meta (a full box: 4 bytes of version and flags) > iprp > ipco > ispe.
    const IsoBox meta = FindIsoBox(view, 0, view.Size(), "meta");
    if (!meta.found)
        return;
    const IsoBox properties = FindIsoBox(view, meta.start + 4, meta.end, "iprp");
    if (!properties.found)
        return;
    const IsoBox container = FindIsoBox(view, properties.start, properties.end, "ipco");
    if (!container.found)
        return;
    // Every image item has its size; the largest is the picture that is
    // decoded (the others are its tiles, its alpha or thumbnails).
    ClaimedSize largest;
    bool any = false;
    for (size_t at = container.start; at < container.end;) {
        const IsoBox spatial = FindIsoBox(view, at, container.end, "ispe");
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
    if (!any || view.CutShort())
        return;
    header.images.push_back(largest);
    header.chroma = ReadIsoImageChroma(view, meta);
}
