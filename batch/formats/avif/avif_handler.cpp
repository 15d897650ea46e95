#include "batch/formats/avif/avif_handler.h"

#include <wx/intl.h>

#include "batch/formats/bitmap_types.h"
#if TOSKAVEL_DAV1D
#include "batch/formats/avif/av1_decoder.h"
#endif
#if TOSKAVEL_AVIF_SEQUENCES
#include "batch/formats/avif/avif_sequence.h"
#endif

namespace {

// libaom's quantizer (0 best, 63 worst) for a quality from 0 to 100.
int QuantizerFor(int quality)
{
    return ((100 - quality) * 63 + 50) / 100;
}

// libheif 1.15 declares any picture of more than 8 bits AV1's professional
// profile, which at 10 bits allows only half-width colour (4:2:2): libaom
// stops the program on a check for any other 10-bit picture. A lossless
// picture needs full-resolution colour, hence 12 bits.
int AvifDeepBits(int sourceBits, bool lossless)
{
    return lossless || sourceBits > 10 ? 12 : 10;
}

heif_error TuneAv1(heif_encoder* encoder, int quality, bool lossless, int bits,
                   const char* chroma)
{
    // The run already gives each processor core a file of its own.
    heif_error error = heif_encoder_set_parameter_integer(encoder, "threads", 1);
    if (error.code == heif_error_Ok)
        error = heif_encoder_set_parameter_integer(encoder, "speed", kAvifEncoderSpeed);
    if (lossless) {
        if (error.code == heif_error_Ok)
            error = heif_encoder_set_lossless(encoder, 1);
        if (error.code == heif_error_Ok)
            error = heif_encoder_set_parameter_string(encoder, "chroma", "444");
        return error;
    }
    if (bits == 10)
        chroma = "422";
    if (chroma && error.code == heif_error_Ok)
        error = heif_encoder_set_parameter_string(encoder, "chroma", chroma);
    // One quantizer for the whole picture, colour and alpha alike, rather
    // than a range around it: the same file size for the same quality.
    const int quantizer = QuantizerFor(quality);
    if (error.code == heif_error_Ok)
        error = heif_encoder_set_lossy_quality(encoder, quality);
    for (const char* name : {"min-q", "max-q", "alpha-min-q", "alpha-max-q"})
        if (error.code == heif_error_Ok)
            error = heif_encoder_set_parameter_integer(encoder, name, quantizer);
    return error;
}

}  // namespace

const HeifCoding kAvifCoding = {
    heif_compression_AV1, "AVIF file", "avif", {nullptr, nullptr}, kBitmapTypeAvif, "image/avif",
    IsoImageFormat::Avif, kDefaultAvifQuality,
    wxTRANSLATE("no AVIF encoder is available on this system"), true, AvifDeepBits, TuneAv1,
    // libaom, through libheif 1.15, fails on a monochrome picture of 10 bits.
    false};

AvifHandler::AvifHandler(EncoderLookup findEncoder) : HeifHandler(findEncoder, kAvifCoding)
{
#if TOSKAVEL_DAV1D
    RegisterAv1Decoder();
#endif
}

bool AvifHandler::ReadFrames(const Bytes& file, std::vector<wxImage>& frames) const
{
#if TOSKAVEL_AVIF_SEQUENCES
    return ReadAvifSequence(file, frames);
#else
    (void)file;
    (void)frames;
    return false;
#endif
}

DeepRead AvifHandler::ReadDeep(const Bytes& file, DeepImage& image) const
{
    // Several frames go to the 8-bit path, as several images do, which
    // keeps them where the output can hold them and says so where not.
#if TOSKAVEL_AVIF_SEQUENCES
    if (IsAvifSequence(file))
        return DeepRead::NotDeep;
#endif
    return HeifHandler::ReadDeep(file, image);
}
