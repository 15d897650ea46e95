#include "batch/pipeline/rescale_bytes.h"

#include <algorithm>
#include <functional>
#include <optional>

#include <zlib.h>

#include <wx/imagpng.h>
#include <wx/imagtiff.h>
#include <wx/intl.h>

#include "batch/base/library_prints.h"
#include "batch/formats/colour/colour_profiles.h"
#include "batch/formats/decode_scaling.h"
#include "batch/formats/format_table.h"
#include "batch/formats/gif/gif_timing.h"
#include "batch/formats/image_options.h"
#include "batch/formats/interleaved_pixels.h"
#include "batch/formats/jpeg/jpeg_quality.h"
#include "batch/formats/jpeg/jpeg_shrink_on_load.h"
#include "batch/formats/quality_scale.h"
#include "batch/metadata/exif_thumbnail.h"
#include "batch/metadata/image_resolution.h"
#include "batch/metadata/orientation.h"
#include "batch/metadata/photo_date.h"
#include "batch/metadata/photo_metadata.h"
#include "batch/metadata/private_details.h"
#include "batch/pipeline/copy_chroma.h"
#include "batch/pipeline/copy_colours.h"
#include "batch/pipeline/deep_rescale.h"
#include "batch/pipeline/format_preparation.h"
#include "batch/pipeline/image_encoding.h"
#include "batch/pipeline/size_limit.h"
#include "batch/pipeline/source_images.h"
#include "batch/resample/centre_cut.h"
#include "batch/resample/centre_pad.h"
#include "batch/resample/high_quality_rescale.h"
#include "batch/resample/size_cascade.h"

namespace {

// An orientation that turns the picture sideways (a quarter turn clockwise).
constexpr int kOnItsSide = 6;

// A stored size as it is seen once the orientation is applied.
PixelSize Upright(PixelSize stored, int orientation)
{
    return TurnsSideways(orientation) ? PixelSize{stored.height, stored.width} : stored;
}

PixelSize SizeOf(const wxImage& image)
{
    return {image.GetWidth(), image.GetHeight()};
}

// The size a format that can shrink while decoding stores its one image at,
// as its header says; nothing for other formats.
std::optional<PixelSize> StoredSize(wxBitmapType type, const ImageHeader& header)
{
    if (TraitsOf(type).decodeScaling == DecodeScaling::None || header.images.size() != 1)
        return std::nullopt;
    return PixelSize{static_cast<long>(header.images[0].width),
                     static_cast<long>(header.images[0].height)};
}

// The image the request's sizes apply to: the largest (the main size of an
// icon; every frame of a GIF is as large as its canvas).
size_t ReferenceIndex(const std::vector<wxImage>& images)
{
    size_t reference = 0;
    for (size_t i = 1; i < images.size(); ++i)
        if (static_cast<long long>(images[i].GetWidth()) * images[i].GetHeight() >
            static_cast<long long>(images[reference].GetWidth()) * images[reference].GetHeight())
            reference = i;
    return reference;
}

// What the decoder read past in damaged data, each a warning about the file.
// libjpeg's words begin with what they are about, which the clause says.
void AddDecodeWarnings(const wxImage& image, std::vector<wxString>& warnings)
{
    const wxArrayString complaints =
        wxSplit(image.GetOption(kImageOptionDecodeWarnings), '\n', '\0');
    for (wxString complaint : complaints) {
        complaint.StartsWith("Corrupt JPEG data: ", &complaint);
        warnings.push_back(wxString::Format(
            _("its data is damaged (%s); what could not be read was filled in"), complaint));
    }
}

// The bits per sample of the deepest image, as its decoder recorded them
// (the PNM and TIFF decoders do), or 0; every image is decoded to 8 bits.
int DeepestSampleBits(const std::vector<wxImage>& images)
{
    int deepest = 0;
    for (const wxImage& image : images)
        deepest = std::max(deepest, image.GetOptionInt(wxIMAGE_OPTION_BITSPERSAMPLE));
    return deepest;
}

// What one decode of a file gives every size made from it.
struct DecodedFile {
    SourceImages source;
    PhotoMetadata metadata;
    int orientation = kUpright;
    // Turned upright, trimmed to what the output format keeps and readied
    // for rescaling to it.
    std::vector<wxImage> images;
    size_t reference = 0;
    PixelSize referenceSize;  // the reference image's own size, upright
    int scale = 1;  // 2, 4 or 8 when the reference image is a reduced JPEG decode
    bool transparentToJpeg = false;
    CopyColours colours;  // as every copy describes them
    std::vector<wxString> warnings;  // about the file, for every copy made from it
};

// Decodes the file, at the size the largest of `sizes` needs where its
// format can shrink while decoding, and readies its images. False, with the
// reason, when it cannot be read.
bool DecodeFile(const Bytes& file, wxBitmapType outputType, const RescaleSettings& settings,
                const std::vector<SizeRequest>& sizes, DecodedFile& decoded, wxString& reason)
{
    // Once the format is known and its header checked, before decoding: the
    // metadata (for the orientation), and for a format that can shrink while
    // decoding, the size to decode at. Its header gives the stored size, and
    // so the target, which lets libjpeg decode at a fraction of the work.
    PhotoMetadata& metadata = decoded.metadata;
    int& orientation = decoded.orientation;
    bool metadataRead = true;
    wxString metadataProblem;
    const auto decodeSize = [&](wxBitmapType type, const ImageHeader& header) {
        metadataProblem.clear();
        // The handlers of some formats read the metadata with the pixels.
        const FormatTraits& traits = TraitsOf(type);
        metadataRead = ReadPhotoMetadata(file, traits.metadataInOptions ? 0 : traits.metadata,
                                         metadata, metadataProblem);
        orientation = traits.orientedByContainer ? kUpright : OrientationOf(metadata);
        const std::optional<PixelSize> stored = StoredSize(type, header);
        // A reduced decode's pixels are averages: none for nearest's copies,
        // which hold only the picture's own colours.
        if (!stored || !settings.speedups || settings.resampling.kernel == ResamplingKernel::Nearest)
            return PixelSize{};
        // Where the handler reads the metadata with the pixels, the picture
        // may yet turn out to lie on its side: either way must be decoded
        // large enough.
        std::vector<int> orientations{orientation};
        if (traits.metadataInOptions && !traits.orientedByContainer)
            orientations = {kUpright, kOnItsSide};
        // Every size is made from this one decode: the largest decides.
        // When filling, the part kept must still be decoded at full detail.
        PixelSize largest;
        for (const SizeRequest& size : sizes)
            for (const int turn : orientations) {
                const PixelSize target = CoverSize(size, Upright(*stored, turn));
                if (!IsAcceptableSize(target))
                    continue;
                const PixelSize needed =
                    ScaledDecodeSize(traits.decodeScaling, *stored, Upright(target, turn),
                                     header.evenSubsampling);
                if (static_cast<long long>(needed.width) * needed.height >
                    static_cast<long long>(largest.width) * largest.height)
                    largest = needed;
            }
        return largest;
    };

    SourceImages& source = decoded.source;
    std::vector<wxString>& warnings = decoded.warnings;
    if (!LoadSourceImages(file, source, reason, decodeSize, settings.speedups)) {
        reason = WithDetail(_("it could not be read as an image"), reason);
        return false;
    }
    AddDecodeWarnings(source.images.front(), warnings);
    const FormatTraits& input = TraitsOf(source.type);
    if (input.metadataInOptions) {
        metadataRead = ReadOptionMetadata(source.images.front(), metadata, metadataProblem);
        orientation = input.orientedByContainer ? kUpright : OrientationOf(metadata);
    }
    if (settings.stripPrivate)
        RemovePrivateDetails(metadata);
    if (!metadataRead)
        warnings.push_back(
            WithDetail(_("its metadata could not be read and was left out"), metadataProblem));
    // Percentages apply to the picture's own size, not to a reduced decode.
    const std::optional<PixelSize> stored = StoredSize(source.type, source.header);

    const int sampleBits = DeepestSampleBits(source.images);
    if (sampleBits > 8)
        warnings.push_back(
            wxString::Format(_("its %d-bit samples were reduced to 8 bits"), sampleBits));

    std::vector<wxImage>& images = decoded.images;
    images = source.images;
    if (images.size() > 1 && TraitsOf(outputType).several == SeveralImages::FirstOnly) {
        images.resize(1);
        warnings.push_back(_("only its first image was kept, as its format cannot be "
                             "written with several"));
    }

    // Sizes apply to the picture as it is seen, so it is turned upright first.
    for (wxImage& image : images)
        image = TurnUpright(image, orientation);
    decoded.colours =
        ColoursForCopy(ColoursOfSource(file, source.images.front(), metadata.iccProfile,
                                       source.header.chroma == Chroma::None),
                       outputType, settings.toSrgb, images, warnings);
    metadata.iccProfile = decoded.colours.icc;

    decoded.reference = ReferenceIndex(images);
    decoded.referenceSize =
        stored ? Upright(*stored, orientation) : SizeOf(images[decoded.reference]);
    if (stored && source.type == wxBITMAP_TYPE_JPEG)
        decoded.scale =
            ShrinkOnLoadScale(decoded.referenceSize, SizeOf(images[decoded.reference]));
    decoded.transparentToJpeg =
        outputType == wxBITMAP_TYPE_JPEG && HasTransparency(images[decoded.reference]);
    for (wxImage& image : images)
        PrepareForRescale(image, outputType);
    return true;
}

// The reference image at each of `sizes` that scales it whole (not cut to
// a shape first), made together (the smaller from larger copies where that
// keeps them as good, see RescaledCascadingToSizes); an empty image for the
// other sizes, and for all when fewer than two gain from it.
std::vector<wxImage> ScaledReferences(const DecodedFile& decoded, const RescaleSettings& settings,
                                      const std::vector<SizeRequest>& sizes)
{
    const wxImage& image = decoded.images[decoded.reference];
    std::vector<PixelSize> targets;
    std::vector<size_t> scaledSizes;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const PixelSize target = TargetSize(sizes[i], decoded.referenceSize);
        if (sizes[i].fit != Fit::Fill && sizes[i].fit != Fit::Pad && IsAcceptableSize(target) &&
            !(target == decoded.referenceSize) && !(target == SizeOf(image))) {
            targets.push_back(target);
            scaledSizes.push_back(i);
        }
    }
    std::vector<wxImage> scaled(sizes.size());
    if (targets.size() < 2)
        return scaled;
    std::vector<wxImage> made =
        RescaledCascadingToSizes(image, targets, settings.resampling,
                                 DecodeScale{decoded.scale, decoded.referenceSize});
    for (size_t k = 0; k < made.size(); ++k)
        scaled[scaledSizes[k]] = std::move(made[k]);
    return scaled;
}

// One size of a decoded file, encoded. `shared`: other sizes are made from
// the same images, which must then be left as they are. `scaledReference`,
// if given and not empty, is the reference image already at this size: it
// is taken, left empty, so that the copy holds its pixels alone (setting an
// option on an image whose pixels are shared copies them all first).
FileOutcome MakeSize(const Bytes& file, const DecodedFile& decoded, wxBitmapType outputType,
                     const RescaleSettings& settings, bool shared, RescaledBytes& result,
                     const std::function<bool()>& stopped, wxImage* scaledReference = nullptr)
{
    const SourceImages& source = decoded.source;
    const size_t reference = decoded.reference;
    const PixelSize referenceSize = decoded.referenceSize;
    result = RescaledBytes();
    result.warnings = decoded.warnings;
    wxString reason;

    const PixelSize target = TargetSize(settings.size, referenceSize);
    if (!IsAcceptableSize(target)) {
        result.reason = wxString::Format(_("%ld x %ld pixels would be too large"), target.width,
                                         target.height);
        return FileOutcome::Skipped;
    }
    // At its own size and staying in its format, with nothing asked that
    // changes its bytes: the file itself is the best copy, where decoding
    // and encoding again would lose some of it.
    if (target == referenceSize && source.type == outputType && KeepsSourceBytes(settings)) {
        result = RescaledBytes();
        result.encoded = file;
        result.size = target;
        result.taken = PhotoTakenDate(decoded.metadata.exif);
        return FileOutcome::Written;
    }
    if (decoded.transparentToJpeg)
        result.warnings.push_back(
            _("its transparent parts were filled with white, as JPEG has no transparency"));

    const FormatTraits& output = TraitsOf(outputType);
    std::vector<wxImage> images = decoded.images;
    // Filling cuts every image to the target's shape first (after the turn
    // upright), so that the rest is a plain scaling; padding scales the
    // picture to fit inside the target and then sets it on a picture of
    // the target's size.
    const bool fill = settings.size.fit == Fit::Fill;
    const bool pad = settings.size.fit == Fit::Pad;
    const PixelSize scaledFrom = fill ? CutToShape(referenceSize, target) : referenceSize;
    const PixelSize pictureSize = pad ? CoverSize(settings.size, referenceSize) : target;
    // Where the format keeps alpha, an unchosen border is left transparent.
    const bool transparentBorder =
        !settings.background.chosen && output.transparency == Transparency::Alpha;
    for (size_t i = 0; i < images.size(); ++i) {
        wxImage& image = images[i];
        if (i == reference && scaledReference && scaledReference->IsOk()) {
            image = *scaledReference;  // this size's own
            *scaledReference = wxImage();
        } else {
            if (fill)
                image = CutAroundCentre(image, target);
            const PixelSize ownSize = SizeOf(image);
            const PixelSize size =
                i == reference ? pictureSize : ScaledLike(ownSize, scaledFrom, pictureSize);
            // A reduced decode's pixels stand for blocks of the picture (or
            // of the part of it kept).
            const DecodeScale scale =
                i == reference ? DecodeScale{decoded.scale, scaledFrom} : DecodeScale{};
            if (!(size == SizeOf(image)))
                image = RescaledHighQuality(image, size, settings.resampling, scale);
            else if (shared)
                image = image.Copy();  // what follows may write into its pixels
            if (pad)
                image = PadAroundCentre(
                    image, i == reference ? target : ScaledLike(ownSize, scaledFrom, target),
                    settings.background.colour, transparentBorder);
        }
        PrepareForFormat(image, outputType);
        KeepResolution(source.images[i], image, TurnsSideways(decoded.orientation));
        if (settings.dpi > 0)
            SetDotsPerInch(image, settings.dpi);
        if (output.several == SeveralImages::HandlerAnimation && i < source.delaysMs.size()) {
            image.SetOption(kImageOptionFrameDelayMs, source.delaysMs[i]);
            if (source.header.loopCount)
                image.SetOption(kImageOptionLoopCount, *source.header.loopCount);
        }
        CopyStorageOptions(source.images[i], image);
        if (stopped())
            return FileOutcome::Abandoned;
    }
    const int quality = settings.quality > 0 ? static_cast<int>(settings.quality)
                        : output.takesQuality
                            ? source.header.quality.value_or(kFallbackJpegQuality)
                            : DefaultQualityOf(outputType);
    if (settings.progressive && outputType == wxBITMAP_TYPE_JPEG)
        images.front().SetOption(kImageOptionProgressive, 1);
    // A quality asked for applies to every format that has one.
    if (output.takesQuality || (settings.quality > 0 && HasQualityScale(outputType)))
        images.front().SetOption(wxIMAGE_OPTION_QUALITY, quality);
    // After PNG's row filters, run-length matching compresses a photo about as
    // well as the default deflate, several times faster.
    if (outputType == wxBITMAP_TYPE_PNG && settings.speedups)
        for (wxImage& image : images)
            image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_STRATEGY, Z_RLE);

    PhotoMetadata metadata = decoded.metadata;
    if (settings.dpi > 0)
        SetExifDotsPerInch(metadata.exif, settings.dpi);
    // A thumbnail still lying on its side would contradict the upright picture.
    if (NeedsTurning(decoded.orientation) && HasExifThumbnail(metadata))
        ReplaceExifThumbnail(metadata, MakeExifThumbnail(images.front()));
    if (output.metadataInOptions &&
        !AttachOptionMetadata(images.front(), metadata, images.front().GetSize(), reason))
        result.warnings.push_back(
            WithDetail(_("its metadata could not be written and was left out"), reason));
    DescribeColours(decoded.colours, images.front());
    SetChromaOption(images.front(),
                    ChromaForCopy(settings.chroma, source.header.chroma, quality,
                                  SpaceOf(decoded.colours.icc) == ProfileSpace::Grey));

    result.size = target;
    result.taken = PhotoTakenDate(metadata.exif);
    // The pictures with their metadata, as the file will hold them; what a
    // size limit weighs. Its warnings are those of the last encode.
    std::vector<wxString> encodingWarnings;
    const auto encode = [&](Bytes& encoded) {
        ++result.encodes;
        encodingWarnings.clear();
        if (!EncodeImages(images, outputType, encoded, reason))
            return false;
        if (output.several == SeveralImages::Animation && images.size() > 1 &&
            !ApplyGifTiming(encoded, GifTiming{source.delaysMs, source.header.loopCount}))
            encodingWarnings.push_back(_("the timing of its frames could not be kept"));
        wxString problem;
        if (!output.metadataInOptions &&
            !WritePhotoMetadata(encoded, output.metadata, metadata, images.front().GetSize(),
                                problem))
            encodingWarnings.push_back(
                WithDetail(_("its metadata could not be written and was left out"), problem));
        WriteColourChunks(decoded.colours, encoded);
        return true;
    };
    const bool encoded = settings.maxBytes > 0
                             ? EncodeWithinLimit(images, outputType, quality, settings.maxBytes,
                                                 encode, result.encoded, result.quality,
                                                 encodingWarnings)
                             : encode(result.encoded);
    if (!encoded) {
        result.reason = WithDetail(_("it could not be saved"), reason);
        return FileOutcome::Skipped;
    }
    result.warnings.insert(result.warnings.end(), encodingWarnings.begin(),
                           encodingWarnings.end());
    if (stopped())
        return FileOutcome::Abandoned;

    return FileOutcome::Written;
}

FileOutcome RescaleUnwatched(const Bytes& file, wxBitmapType outputType,
                             const RescaleSettings& settings, RescaledBytes& result,
                             const StopSignal* stop)
{
    // Deep samples going to a format that keeps them take their own path.
    if (const std::optional<FileOutcome> deep =
            RescaleDeep(file, outputType, settings, result, stop))
        return *deep;
    const auto stopped = [stop] { return stop && stop->Requested(); };
    result = RescaledBytes();
    DecodedFile decoded;
    if (!DecodeFile(file, outputType, settings, {settings.size}, decoded, result.reason))
        return FileOutcome::Skipped;
    if (stopped())
        return FileOutcome::Abandoned;
    return MakeSize(file, decoded, outputType, settings, false, result, stopped);
}

// The lines the libraries printed, each as a clause about the file.
std::vector<wxString> PrintedLines(const LibraryPrints& prints)
{
    std::vector<wxString> lines;
    for (const wxString& line : prints.Lines())
        lines.push_back(
            wxString::Format(_("a library that read or wrote it printed \"%s\""), line));
    return lines;
}

}  // namespace

FileOutcome RescaleBytes(const Bytes& file, wxBitmapType outputType,
                         const RescaleSettings& settings, RescaledBytes& result,
                         const StopSignal* stop)
{
    // What the libraries print while they work on the file is told about
    // the file, not printed on its own.
    const LibraryPrints prints;
    const FileOutcome outcome = RescaleUnwatched(file, outputType, settings, result, stop);
    for (const wxString& printed : PrintedLines(prints)) {
        if (outcome == FileOutcome::Skipped)
            result.reason += "; " + printed;
        else if (outcome == FileOutcome::Written)
            result.warnings.push_back(printed);
    }
    return outcome;
}

FileOutcome RescaleBytesToSizes(const Bytes& file, wxBitmapType outputType,
                                const RescaleSettings& settings,
                                const std::vector<SizeRequest>& sizes,
                                std::vector<SizedCopy>& copies, wxString& reason,
                                const StopSignal* stop)
{
    const auto stopped = [stop] { return stop && stop->Requested(); };
    const LibraryPrints prints;
    copies.assign(sizes.size(), SizedCopy());
    DecodedFile decoded;
    if (!DecodeFile(file, outputType, settings, sizes, decoded, reason)) {
        for (const wxString& printed : PrintedLines(prints))
            reason += "; " + printed;
        return FileOutcome::Skipped;
    }
    std::vector<wxImage> scaledReferences = ScaledReferences(decoded, settings, sizes);
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (stopped())
            return FileOutcome::Abandoned;
        RescaleSettings sized = settings;
        sized.size = sizes[i];
        copies[i].outcome = MakeSize(file, decoded, outputType, sized, sizes.size() > 1,
                                     copies[i].bytes, stopped, &scaledReferences[i]);
    }
    // Printed while decoding or making any size: told with every copy.
    const std::vector<wxString> printedLines = PrintedLines(prints);
    for (SizedCopy& copy : copies)
        for (const wxString& printed : printedLines) {
            if (copy.outcome == FileOutcome::Skipped)
                copy.bytes.reason += "; " + printed;
            else if (copy.outcome == FileOutcome::Written)
                copy.bytes.warnings.push_back(printed);
        }
    return stopped() ? FileOutcome::Abandoned : FileOutcome::Written;
}
