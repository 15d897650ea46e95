#include "batch/formats/avif/avif_handler.h"

#include <wx/intl.h>

#include "batch/formats/bitmap_types.h"

namespace {

// libaom's quantizer (0 best, 63 worst) for a quality from 0 to 100.
int QuantizerFor(int quality)
{
    return ((100 - quality) * 63 + 50) / 100;
}

heif_error TuneAv1(heif_encoder* encoder, int quality, bool lossless)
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
    wxTRANSLATE("no AVIF encoder is available on this system"), true, 12, 12, TuneAv1};

AvifHandler::AvifHandler(EncoderLookup findEncoder) : HeifHandler(findEncoder, kAvifCoding) {}
