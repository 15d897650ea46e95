#include "batch/pipeline/source_images.h"

#include <wx/mstream.h>

#include "batch/formats/gif/gif_frames.h"
#include "batch/pipeline/content_load.h"

namespace {

bool LoadGif(const Bytes& file, SourceImages& source)
{
    std::vector<AnimationFrame> frames;
    if (!ComposeGifFrames(file, frames))
        return false;
    for (const AnimationFrame& frame : frames) {
        source.images.push_back(frame.image);
        source.delaysMs.push_back(frame.delayMs);
    }
    return true;
}

int ImageCount(const Bytes& file, wxBitmapType type)
{
    wxMemoryInputStream stream(file.data(), file.size());
    return wxImage::GetImageCount(stream, type);
}

}  // namespace

bool LoadSourceImages(const Bytes& file, SourceImages& source, PixelSize jpegSize)
{
    source = SourceImages();
    wxImage first;
    // The JPEG handler picks its reduced decode from these; the caller gives
    // a size only for a JPEG, so no other format is scaled by them.
    if (jpegSize.width > 0 && jpegSize.height > 0) {
        first.SetOption(wxIMAGE_OPTION_MAX_WIDTH, static_cast<int>(jpegSize.width));
        first.SetOption(wxIMAGE_OPTION_MAX_HEIGHT, static_cast<int>(jpegSize.height));
    }
    if (!LoadByContent(file, first))
        return false;
    source.type = first.GetType();
    if (source.type == wxBITMAP_TYPE_GIF)
        return LoadGif(file, source);

    const int count = ImageCount(file, source.type);
    if (count <= 1) {
        source.images.push_back(first);
        return true;
    }
    for (int index = 0; index < count; ++index) {
        wxMemoryInputStream stream(file.data(), file.size());
        wxImage image;
        if (!image.LoadFile(stream, source.type, index) || !image.IsOk())
            return false;
        source.images.push_back(image);
    }
    return true;
}
