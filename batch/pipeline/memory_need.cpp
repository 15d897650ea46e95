/*
 * Estimates memory without decoding: the registered wxImage handlers are probed for the file's
 * type, and the sizes its header claims give both the decoded pixel count and the base for each
 * requested copy's target size.
 */
#include "batch/pipeline/memory_need.h"

#include <algorithm>

#include <wx/image.h>
#include <wx/mstream.h>

#include "batch/headers/image_header.h"

namespace {

// What the header of the first decoder that recognises the file claims.
ImageHeader ClaimsOf(const Bytes& file)
{
    for (wxList::compatibility_iterator node = wxImage::GetHandlers().GetFirst(); node;
         node = node->GetNext()) {
        auto* handler = static_cast<wxImageHandler*>(node->GetData());
        // A new stream per handler, so each probe starts at the first byte.
        wxMemoryInputStream stream(file.data(), file.size());
        if (handler->CanRead(stream))
            return ReadImageHeader(file, handler->GetType());
    }
    return ImageHeader();
}

}  // namespace

std::uint64_t MemoryNeed(const Bytes& file, const std::vector<SizeRequest>& sizes)
{
    // Claims beyond the limits are refused before decoding: counted at the
    // limit, they cannot overflow the sum.
    const ImageHeader header = ClaimsOf(file);
    std::uint64_t pixels = 0;
    PixelSize largest;
    for (const ClaimedSize& claimed : header.images) {
        pixels += static_cast<std::uint64_t>(std::min(PixelCount(claimed), kMaxArea));
        // An oversized claim still counts above but never becomes the base for the copies.
        if (PixelCount(claimed) > static_cast<long long>(largest.width) * largest.height &&
            claimed.width <= kMaxSide && claimed.height <= kMaxSide)
            largest = {static_cast<long>(claimed.width), static_cast<long>(claimed.height)};
        pixels = std::min<std::uint64_t>(pixels, kMaxArea);
    }
    for (const SizeRequest& size : sizes) {
        const PixelSize target = TargetSize(size, largest);
        // MakeSize skips such a target too, so it costs nothing.
        if (IsAcceptableSize(target))
            pixels += static_cast<std::uint64_t>(target.width) * target.height;
    }
    // One 1000 x 1000 image with a 500 x 500 copy: 1,250,000 pixels, 8,750,000 bytes plus the
    // file.
    return file.size() + kBytesPerPixel * pixels;
}
