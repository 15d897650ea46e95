/*
 * Holds a decoder's result to what the file's header claimed: empty sizes and areas over the limit
 * are refused first, then sizes that exceed the claim.
 */
#include "batch/headers/decoded_size_check.h"

#include <algorithm>

#include <wx/intl.h>

namespace {

bool Within(PixelSize decoded, ClaimedSize claimed)
{
    return decoded.width <= claimed.width && decoded.height <= claimed.height;
}

}  // namespace

wxString FindDecodedSizeProblem(const ImageHeader& header, PixelSize decoded, long long mostArea)
{
    const long long width = decoded.width, height = decoded.height;
    if (width <= 0 || height <= 0)
        return wxString::Format(_("it decodes to a picture of %lld x %lld pixels"), width, height);
    if (width * height > mostArea)
        return wxString::Format(
            _("it decodes to %lld x %lld pixels, more than the %lld an image may have"), width,
            height, mostArea);
    // With no claimed size to compare against, the area limit above is the only bound.
    if (header.images.empty())
        return wxString();
    // The largest claim on each side bounds every image of the file.
    ClaimedSize largest;
    for (const ClaimedSize& claimed : header.images) {
        largest.width = std::max(largest.width, claimed.width);
        largest.height = std::max(largest.height, claimed.height);
    }
    // The sides are maximised separately: claims of 100 x 20 and 30 x 80 give 100 x 80, so 80 x
    // 100 passes when turned but 90 x 90 fails both ways.
    if (Within(decoded, largest) || Within(decoded, {largest.height, largest.width}))
        return wxString();
    return wxString::Format(
        _("it decodes to %lld x %lld pixels, larger than the %lld x %lld its header claims"),
        width, height, largest.width, largest.height);
}
