#include "batch/pipeline/source_images.h"

#include <wx/mstream.h>

#include "batch/base/captured_log.h"
#include "batch/formats/format_table.h"
#include "batch/formats/frame_sequence_reader.h"
#include "batch/formats/gif/gif_frames.h"
#include "batch/formats/image_options.h"
#include "batch/formats/png/png_decoding.h"
#include "batch/formats/png/png_deep.h"
#include "batch/headers/decoded_size_check.h"
#if TOSKAVEL_WEBP
#include "batch/formats/webp/webp_handler.h"
#endif
#include "batch/pipeline/content_load.h"

namespace {

// An animation: every frame composed in one pass of the decoder, with its delay.
bool LoadAnimation(const Bytes& file, SourceImages& source)
{
    std::vector<AnimationFrame> frames;
    if (!ComposeGifFrames(file, frames))
        return false;
    for (AnimationFrame& frame : frames) {
        source.images.push_back(frame.image);
        source.delaysMs.push_back(frame.delayMs);
    }
    return true;
}

// An animation its handler decodes whole (WebP's, the one such format),
// each frame with its delay and the loop count as options; a still picture
// at `size` if it is not {}. Without libwebp there is no such handler.
bool LoadHandlerAnimation(const Bytes& file, PixelSize size, SourceImages& source)
{
#if TOSKAVEL_WEBP
    if (!WebpHandler().LoadFrames(file, source.images, wxSize(static_cast<int>(size.width),
                                                              static_cast<int>(size.height))))
        return false;
    for (const wxImage& frame : source.images)
        source.delaysMs.push_back(frame.GetOptionInt(kImageOptionFrameDelayMs));
    return true;
#else
    (void)file;
    (void)size;
    (void)source;
    return false;
#endif
}

// The frames of an image sequence that its handler decodes in one pass
// (see FrameSequenceReader), each with its delay; false for every other file.
bool LoadSequence(const Bytes& file, wxBitmapType type, SourceImages& source)
{
    const auto* reader = dynamic_cast<const FrameSequenceReader*>(wxImage::FindHandler(type));
    if (!reader || !reader->ReadFrames(file, source.images))
        return false;
    for (const wxImage& frame : source.images)
        source.delaysMs.push_back(frame.GetOptionInt(kImageOptionFrameDelayMs));
    return true;
}

bool LoadImage(const Bytes& file, wxBitmapType type, int index, wxImage& image)
{
    wxMemoryInputStream stream(file.data(), file.size());
    return image.LoadFile(stream, type, index) && image.IsOk();
}

// The first image (at `size` if the format can decode at a reduced size;
// a PNG of the common kind, if `quickPng`, by DecodeCommonPng), then any
// further ones.
bool LoadImages(const Bytes& file, wxBitmapType type, PixelSize size, bool quickPng,
                SourceImages& source)
{
    wxImage first;
    if (size.width > 0 && size.height > 0 && TraitsOf(type).decodeScaling != DecodeScaling::None) {
        first.SetOption(wxIMAGE_OPTION_MAX_WIDTH, static_cast<int>(size.width));
        first.SetOption(wxIMAGE_OPTION_MAX_HEIGHT, static_cast<int>(size.height));
    }
    const bool quickly = quickPng && type == wxBITMAP_TYPE_PNG && DecodeCommonPng(file, first);
    if (!quickly && !LoadImage(file, type, 0, first))
        return false;
    // The toolkit's PNG decoder reduces 16-bit samples without a word.
    if (type == wxBITMAP_TYPE_PNG && !first.HasOption(wxIMAGE_OPTION_BITSPERSAMPLE))
        first.SetOption(wxIMAGE_OPTION_BITSPERSAMPLE, PngSampleBits(file));
    source.images.push_back(first);

    wxMemoryInputStream stream(file.data(), file.size());
    const int count = wxImage::GetImageCount(stream, type);
    for (int index = 1; index < count; ++index) {
        wxImage image;
        if (!LoadImage(file, type, index, image))
            return false;
        source.images.push_back(image);
    }
    return true;
}

// Decodes every image as a decoder of `type` makes them.
bool LoadEveryImage(const Bytes& file, wxBitmapType type, PixelSize size, bool quickPng,
                    SourceImages& source)
{
    if (TraitsOf(type).several == SeveralImages::Animation)
        return LoadAnimation(file, source);
    if (TraitsOf(type).several == SeveralImages::HandlerAnimation)
        return LoadHandlerAnimation(file, size, source);
    return LoadSequence(file, type, source) || LoadImages(file, type, size, quickPng, source);
}

}  // namespace

bool LoadSourceImages(const Bytes& file, SourceImages& source, wxString& reason,
                      const DecodeSizer& sizer, bool quickPng)
{
    CapturedLog log;
    wxString sizeProblem;
    const auto decode = [&](wxBitmapType type, const ImageHeader& header) {
        source = SourceImages();
        source.type = type;
        source.header = header;
        const PixelSize size = sizer ? sizer(type, header) : PixelSize{};
        if (!LoadEveryImage(file, type, size, quickPng, source))
            return false;
        for (const wxImage& image : source.images) {
            const wxString problem =
                FindDecodedSizeProblem(header, {image.GetWidth(), image.GetHeight()});
            if (!problem.empty()) {
                sizeProblem = problem;
                return false;
            }
        }
        return true;
    };
    wxString refusal;
    if (DecodeByContent(file, decode, refusal) != wxBITMAP_TYPE_INVALID)
        return true;
    source = SourceImages();
    reason = !sizeProblem.empty() ? sizeProblem : refusal.empty() ? log.LastError() : refusal;
    return false;
}
