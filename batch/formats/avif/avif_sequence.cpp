#include "batch/formats/avif/avif_sequence.h"

#include <cmath>

#include <avif/avif.h>
#include <wx/log.h>

#include "batch/base/owned.h"
#include "batch/base/pixel_size.h"
#include "batch/formats/frame_sequence_reader.h"
#include "batch/formats/image_options.h"
#include "batch/formats/interleaved_pixels.h"

namespace {

using Decoder = Owned<avifDecoder, avifDecoderDestroy>;

bool Failed(avifResult result)
{
    if (result == AVIF_RESULT_OK)
        return false;
    wxLogError("%s", wxString::FromUTF8(avifResultToString(result)));
    return true;
}

// The decoder's current frame as a toolkit image.
bool FrameImage(const avifDecoder& decoder, wxImage& frame)
{
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, decoder.image);
    rgb.format = decoder.alphaPresent ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_RGB;
    rgb.depth = 8;
    avifRGBImageAllocatePixels(&rgb);
    const bool made = !Failed(avifImageYUVToRGB(decoder.image, &rgb)) &&
                      ImageFromInterleaved(frame, static_cast<int>(rgb.width),
                                           static_cast<int>(rgb.height), rgb.pixels,
                                           rgb.rowBytes, decoder.alphaPresent != 0);
    avifRGBImageFreePixels(&rgb);
    return made;
}

// A decoder of the file's track, parsed; nothing when the file has no track
// of two frames or more (about which nothing is said).
Decoder ParsedSequence(const Bytes& file)
{
    Decoder decoder(avifDecoderCreate());
    if (!decoder)
        return nullptr;
    // The run already gives each processor core a file of its own; the
    // header check has weighed every frame's size.
    decoder->maxThreads = 1;
    decoder->imageSizeLimit = static_cast<uint32_t>(kMaxArea);
    decoder->imageDimensionLimit = static_cast<uint32_t>(kMaxSide);
    decoder->imageCountLimit = kMostSequenceFrames;
    wxLogNull quiet;
    if (Failed(avifDecoderSetSource(decoder.get(), AVIF_DECODER_SOURCE_TRACKS)) ||
        Failed(avifDecoderSetIOMemory(decoder.get(), file.data(), file.size())) ||
        Failed(avifDecoderParse(decoder.get())) || decoder->imageCount < 2)
        return nullptr;
    return decoder;
}

}  // namespace

bool IsAvifSequence(const Bytes& file)
{
    return ParsedSequence(file) != nullptr;
}

bool ReadAvifSequence(const Bytes& file, std::vector<wxImage>& frames)
{
    frames.clear();
    const Decoder decoder = ParsedSequence(file);
    if (!decoder)
        return false;
    for (avifResult result = avifDecoderNextImage(decoder.get()); result != AVIF_RESULT_NO_IMAGES_REMAINING;
         result = avifDecoderNextImage(decoder.get())) {
        wxImage frame;
        if (Failed(result) || !FrameImage(*decoder, frame)) {
            frames.clear();
            return false;
        }
        frame.SetOption(kImageOptionFrameDelayMs,
                        static_cast<int>(std::lround(decoder->imageTiming.duration * 1000)));
        frames.push_back(frame);
    }
    return frames.size() >= 2;
}
