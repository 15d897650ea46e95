/*
 * Turns a parsed header into the first reason to refuse its file: a recorded flaw, then the image
 * count, each image's size and finally their sum.
 */
#include "batch/headers/header_check.h"

#include <wx/intl.h>

#include "batch/base/pixel_size.h"
#include "batch/headers/image_header.h"

wxString FindHeaderProblem(const Bytes& file, wxBitmapType type)
{
    return FindHeaderProblem(ReadImageHeader(file, type));
}

wxString FindHeaderProblem(const ImageHeader& header)
{
    if (!header.flaw.empty())
        return header.flaw;
    if (header.images.size() > kMostImagesInAFile)
        return wxString::Format(_("it holds more than %zu images or frames"), kMostImagesInAFile);
    // Cannot overflow unnoticed: the count is already limited, and an image over kMaxArea returns
    // before it is added.
    long long total = 0;
    for (const ClaimedSize& size : header.images) {
        // PixelCount gives 0 for a negative side too, and LLONG_MAX where the product would
        // overflow, so both end in a refusal below.
        const long long pixels = PixelCount(size);
        if (pixels == 0)
            return wxString::Format(_("its header claims an image of %lld x %lld pixels"),
                                    size.width, size.height);
        if (pixels > kMaxArea)
            return wxString::Format(
                _("its header claims %lld x %lld pixels, more than the %lld an image may have"),
                size.width, size.height, kMaxArea);
        total += pixels;
    }
    if (total > kMaxArea)
        return wxString::Format(
            _("its header claims %zu images of %lld pixels in all, more than the %lld a file "
              "may hold"),
            header.images.size(), total, kMaxArea);
    return wxString();
}
