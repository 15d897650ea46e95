#include "batch/pipeline/deep_rescale.h"

#include <wx/intl.h>

#include "batch/formats/colour/colour_profiles.h"
#include "batch/formats/colour/tone_mapping.h"
#include "batch/formats/decode_scaling.h"
#include "batch/formats/deep_codecs.h"
#include "batch/formats/format_table.h"
#include "batch/formats/quality_scale.h"
#include "batch/formats/image_options.h"
#include "batch/formats/png/png_chunks.h"
#include "batch/base/deep_orientation.h"
#include "batch/metadata/exif_thumbnail.h"
#include "batch/metadata/image_resolution.h"
#include "batch/metadata/orientation.h"
#include "batch/metadata/photo_date.h"
#include "batch/metadata/photo_metadata.h"
#include "batch/metadata/private_details.h"
#include "batch/headers/decoded_size_check.h"
#include "batch/pipeline/content_load.h"
#include "batch/pipeline/copy_chroma.h"
#include "batch/resample/deep_resample.h"
#include "batch/resample/target_size.h"

namespace {

// The metadata a handler would have set as options (see image_options.h)
// on a toolkit image that carries nothing else, so that the functions that
// read and write such options serve deep pictures too.
wxImage OptionCarrier(const DeepImage& image)
{
    // One pixel is enough, as only the options are read.
    wxImage carrier(1, 1, false);
    SetBytesOption(carrier, kImageOptionExif, image.exif);
    SetBytesOption(carrier, kImageOptionXmp, image.xmp);
    SetBytesOption(carrier, kImageOptionIccProfile, image.icc);
    return carrier;
}

// An 8-bit copy, for the EXIF thumbnail.
wxImage EightBitCopy(const DeepImage& image)
{
    wxImage copy(image.width, image.height, false);
    unsigned char* rgb = copy.GetData();
    // Grey has one colour sample, which is repeated for red, green and blue. The outer loop steps
    // by all channels, so alpha is passed over.
    const int colours = image.IsGrey() ? 1 : 3;
    for (size_t at = 0; at < image.samples.size(); at += static_cast<size_t>(image.channels))
        for (int c = 0; c < 3; ++c)
            *rgb++ = static_cast<unsigned char>(
                NarrowSample(image.samples[at + static_cast<size_t>(c < colours ? c : 0)], 8));
    return copy;
}

void DropAlpha(DeepImage& image)
{
    // Works in place, as the write position never overtakes the read position: with four channels,
    // the second pixel's colours move from samples 4-6 to 3-5.
    const size_t colours = static_cast<size_t>(image.channels - 1);
    size_t to = 0;
    for (size_t at = 0; at < image.samples.size(); at += colours + 1)
        for (size_t c = 0; c < colours; ++c)
            image.samples[to++] = image.samples[at + c];
    image.samples.resize(to);
    image.channels = static_cast<int>(colours);
}

// A description given as CICP, for a copy whose format cannot state CICP:
// a profile made from it (into `metadata` too, for the formats whose
// profile exiv2 writes), or for what no profile says (PQ, HLG) the PNG
// chunk that states CICP, returned.
std::vector<PngChunk> DescribeDeepColours(DeepImage& image, ColourCarriers carriers,
                                          PhotoMetadata& metadata)
{
    if (!image.colour || !image.icc.empty() || (carriers & kCicpColours))
        return {};
    image.icc = ProfileFromCicp(*image.colour);
    if (!image.icc.empty()) {
        metadata.iccProfile = image.icc;
        return {};
    }
    if (!(carriers & kGammaColours))
        return {};
    // Its samples are RGB, at the whole range.
    const ColourDescription& colour = *image.colour;
    return {{"cICP", {static_cast<unsigned char>(colour.primaries),
                      static_cast<unsigned char>(colour.transfer), 0, 1}}};
}

// Whether the picture's colours are other than sRGB's, as its profile
// (`icc`, its decoder's or its metadata's) or its CICP numbers (PQ and HLG
// among them) describe them.
bool ColoursBeyondSrgb(const DeepImage& image, const Bytes& icc)
{
    if (!icc.empty()) {
        const ProfileSpace space = SpaceOf(icc);
        return (space == ProfileSpace::Rgb && !ActsAsSrgb(icc)) ||
               (space == ProfileSpace::Grey && !ActsAsSrgb(RgbProfileLikeGrey(icc)));
    }
    if (!image.colour)
        return false;
    const Bytes made = ProfileFromCicp(*image.colour);
    constexpr int kUnspecified = 2;
    return made.empty() ? image.colour->transfer != kUnspecified : !ActsAsSrgb(made);
}

// The smaller size to decode at, for a format that can (see
// FormatTraits::decodeScaling) and whose header gives the picture's size as
// it is seen (turned by its own decoder); {} for its own size.
PixelSize ReducedDecodeSize(wxBitmapType type, const ImageHeader& header,
                            const RescaleSettings& settings)
{
    const FormatTraits& traits = TraitsOf(type);
    // Nearest's copies hold only the picture's own colours, not averages.
    if (traits.decodeScaling == DecodeScaling::None || !traits.orientedByContainer ||
        header.images.size() != 1 || !settings.speedups ||
        settings.resampling.kernel == ResamplingKernel::Nearest)
        return {};
    const PixelSize stored{static_cast<long>(header.images[0].width),
                           static_cast<long>(header.images[0].height)};
    const PixelSize target = TargetSize(settings.size, stored);
    if (!IsAcceptableSize(target))
        return {};
    const PixelSize reduced =
        ScaledDecodeSize(traits.decodeScaling, stored, target, header.evenSubsampling);
    return reduced == stored ? PixelSize{} : reduced;
}

}  // namespace

std::optional<FileOutcome> RescaleDeep(const Bytes& file, wxBitmapType outputType,
                                       const RescaleSettings& settings, RescaledBytes& result,
                                       const StopSignal* stop)
{
    // Filling, padding, size limits and conversions to sRGB are the 8-bit
    // path's (which says the samples were reduced).
    if (!WritesDeep(outputType) || settings.size.fit == Fit::Fill ||
        settings.size.fit == Fit::Pad || settings.maxBytes > 0 || settings.toSrgb)
        return std::nullopt;
    DeepImage image;
    wxString sizeProblem;
    // The picture's own size, as its header gives it, when it is decoded
    // at a reduced one: sizes and percentages go by its own.
    PixelSize reducedFrom;
    std::optional<Chroma> sourceChroma;
    const Decode decode = [&](wxBitmapType type, const ImageHeader& header) {
        image = DeepImage();
        sourceChroma = header.chroma;
        const PixelSize reduced = ReducedDecodeSize(type, header, settings);
        if (ReadDeep(type, file, image, reduced) != DeepRead::Read)
            return false;
        reducedFrom = reduced.width > 0 ? PixelSize{static_cast<long>(header.images[0].width),
                                                    static_cast<long>(header.images[0].height)}
                                        : PixelSize{};
        sizeProblem = FindDecodedSizeProblem(header, {image.width, image.height});
        return sizeProblem.empty();
    };
    wxString refusal;
    const wxBitmapType sourceType = DecodeByContent(file, decode, refusal);
    if (!sizeProblem.empty()) {
        result = RescaledBytes();
        result.reason = WithDetail(_("it could not be read as an image"), sizeProblem);
        return FileOutcome::Skipped;
    }
    if (sourceType == wxBITMAP_TYPE_INVALID)
        return std::nullopt;
    const FormatTraits& output = TraitsOf(outputType);
    const FormatTraits& input = TraitsOf(sourceType);
    PhotoMetadata metadata;
    wxString problem;
    const bool metadataRead = input.metadataInOptions
                                  ? ReadOptionMetadata(OptionCarrier(image), metadata, problem)
                                  : ReadPhotoMetadata(file, input.metadata, metadata, problem);
    // A format that cannot describe the colours takes them converted to
    // sRGB, and one that cannot state a high dynamic range takes it mapped
    // to a standard one: the 8-bit path does both.
    const bool hdr = image.icc.empty() && image.colour && IsHdr(*image.colour);
    if ((output.colours == 0 &&
         ColoursBeyondSrgb(image, image.icc.empty() ? metadata.iccProfile : image.icc)) ||
        (hdr && !(output.colours & (kCicpColours | kGammaColours))))
        return std::nullopt;
    const auto stopped = [stop] { return stop && stop->Requested(); };
    result = RescaledBytes();
    const int orientation = input.orientedByContainer ? kUpright : OrientationOf(metadata);
    if (settings.stripPrivate)
        RemovePrivateDetails(metadata);
    if (!metadataRead)
        result.warnings.push_back(
            WithDetail(_("its metadata could not be read and was left out"), problem));
    result.taken = PhotoTakenDate(metadata.exif);

    image = TurnedUpright(image, orientation);
    const PixelSize decoded{image.width, image.height};
    const PixelSize own = reducedFrom.width > 0 ? reducedFrom : decoded;
    const PixelSize target = TargetSize(settings.size, own);
    if (!IsAcceptableSize(target)) {
        result.reason = wxString::Format(_("%ld x %ld pixels would be too large"), target.width,
                                         target.height);
        return FileOutcome::Skipped;
    }
    // As for every file: at its own size and staying in its format, with
    // nothing asked that changes its bytes, the file itself is the best copy.
    if (target == own && sourceType == outputType && KeepsSourceBytes(settings)) {
        result.encoded = file;
        return FileOutcome::Written;
    }
    if (stopped())
        return FileOutcome::Abandoned;
    if (!(target == decoded))
        image = RescaledDeep(image, target, settings.resampling);
    if (image.HasAlpha() && output.transparency != Transparency::Alpha)
        DropAlpha(image);
    if (stopped())
        return FileOutcome::Abandoned;

    if (NeedsTurning(orientation) && HasExifThumbnail(metadata))
        ReplaceExifThumbnail(metadata, MakeExifThumbnail(EightBitCopy(image)));
    if (settings.dpi > 0) {
        image.resolution = {wxIMAGE_RESOLUTION_INCHES, static_cast<double>(settings.dpi),
                            static_cast<double>(settings.dpi)};
        SetExifDotsPerInch(metadata.exif, settings.dpi);
    }
    const wxSize size(image.width, image.height);
    wxString reason;
    if (output.metadataInOptions) {
        wxImage carrier(1, 1, false);
        if (AttachOptionMetadata(carrier, metadata, size, reason)) {
            image.exif = GetBytesOption(carrier, kImageOptionExif);
            image.xmp = GetBytesOption(carrier, kImageOptionXmp);
            image.icc = GetBytesOption(carrier, kImageOptionIccProfile);
        } else {
            image.exif.clear();
            image.xmp.clear();
            result.warnings.push_back(
                WithDetail(_("its metadata could not be written and was left out"), reason));
        }
    }
    const std::vector<PngChunk> chunks = DescribeDeepColours(image, output.colours, metadata);
    const int quality = output.takesQuality ? static_cast<int>(settings.quality) : 0;
    // An encoder that does not take so many bits (as some builds of x265)
    // leaves the file to the 8-bit path.
    const Chroma chroma =
        ChromaForCopy(settings.chroma, sourceChroma,
                      quality > 0 ? quality : DefaultQualityOf(outputType),
                      SpaceOf(image.icc) == ProfileSpace::Grey);
    if (!WriteDeep(outputType, image, quality, chroma, result.encoded, reason))
        return std::nullopt;
    if (!output.metadataInOptions &&
        !WritePhotoMetadata(result.encoded, output.metadata, metadata, size, reason))
        result.warnings.push_back(
            WithDetail(_("its metadata could not be written and was left out"), reason));
    InsertPngChunks(result.encoded, chunks);
    return stopped() ? FileOutcome::Abandoned : FileOutcome::Written;
}
