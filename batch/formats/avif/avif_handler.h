#pragma once

#include "batch/formats/frame_sequence_reader.h"
#include "batch/formats/heif/heif_handler.h"

// AVIF files: HEIF files of AV1 pictures, read and written through libheif
// (dav1d or libaom decode, libaom encodes), as HeifHandler does with HEIC.
// Loading sets kImageOptionLossless for a picture stored the only way AVIF
// stores one without loss (full-resolution colour in RGB, not YUV). Saving
// writes without loss when kImageOptionLossless is 1, else at
// wxIMAGE_OPTION_QUALITY (kDefaultAvifQuality when not set).
// An image sequence's frames are read through libavif where this build has
// it (see ReadAvifSequence); elsewhere a sequence is read as its primary
// image, where it has one.
class AvifHandler : public HeifHandler, public FrameSequenceReader {
public:
    explicit AvifHandler(EncoderLookup findEncoder = heif_context_get_encoder_for_format);

    bool ReadFrames(const Bytes& file, std::vector<wxImage>& frames) const override;
    // As HeifHandler's, but a sequence, of several frames, is NotDeep.
    DeepRead ReadDeep(const Bytes& file, DeepImage& image) const override;
};

extern const HeifCoding kAvifCoding;

constexpr int kDefaultAvifQuality = 90;
// The encoder's speed (0 slowest, 9 fastest): at 9 libaom takes about
// 0.06 s of one core per megapixel of a photo (at 8, twice that).
constexpr int kAvifEncoderSpeed = 9;
