#include "batch/pipeline/streamed_rescale.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>

#include <wx/imagpng.h>
#include <wx/intl.h>

#include "batch/formats/bands/srgb_band_reader.h"
#include "batch/formats/colour/colour_profiles.h"
#include "batch/formats/deep_codecs.h"
#include "batch/formats/format_table.h"
#include "batch/formats/image_options.h"
#include "batch/formats/jpeg/jpeg_bands.h"
#include "batch/formats/jpeg/jpeg_quality.h"
#include "batch/formats/jpeg/jpeg_shrink_on_load.h"
#include "batch/formats/png/png_bands.h"
#include "batch/formats/pnm/pnm_bands.h"
#include "batch/formats/tiff/tiff_bands.h"
#include "batch/headers/decoded_size_check.h"
#include "batch/headers/image_header.h"
#include "batch/metadata/image_resolution.h"
#include "batch/metadata/orientation.h"
#include "batch/metadata/private_details.h"
#include "batch/pipeline/copy_chroma.h"
#include "batch/pipeline/decoding_ahead.h"
#include "batch/pipeline/image_encoding.h"
#include "batch/resample/separable_resample.h"

namespace {

// What comes before the picture of a JPEG or PNG rarely takes more than a
// few hundred KiB.
constexpr size_t kMostHead = 16 << 20;
constexpr size_t kSignatureBytes = 64;
// Rows decoded ahead at a time: large enough that handing them over costs
// nothing, small beside the memory a band may take.
constexpr size_t kChunkBytes = 4 << 20;

bool Starts(const Bytes& head, const char* signature, size_t length)
{
    return head.size() >= length && std::memcmp(head.data(), signature, length) == 0;
}

// The format of a source the streamed path may take, by its first bytes.
wxBitmapType StreamableType(const Bytes& head)
{
    if (Starts(head, "\xFF\xD8\xFF", 3))
        return wxBITMAP_TYPE_JPEG;
    if (Starts(head, "\x89PNG\r\n\x1A\n", 8))
        return wxBITMAP_TYPE_PNG;
    if (Starts(head, "II*\0", 4) || Starts(head, "MM\0*", 4) || Starts(head, "II+\0", 4) ||
        Starts(head, "MM\0+", 4))
        return wxBITMAP_TYPE_TIFF;
    if (head.size() >= 2 && head[0] == 'P' && head[1] >= '4' && head[1] <= '6')
        return wxBITMAP_TYPE_PNM;
    return wxBITMAP_TYPE_INVALID;
}

bool WrittenInBands(wxBitmapType type)
{
    return type == wxBITMAP_TYPE_JPEG || type == wxBITMAP_TYPE_PNG ||
           type == wxBITMAP_TYPE_TIFF || type == wxBITMAP_TYPE_PNM;
}

wxString TooLarge(PixelSize size, long long most)
{
    return wxString::Format(
        _("its header claims %lld x %lld pixels, more than the %lld an image may have"),
        static_cast<long long>(size.width), static_cast<long long>(size.height), most);
}

// The size a source claims, read from its head; TIFF's is libtiff's.
bool ClaimedSizeOf(ByteFile& source, wxBitmapType type, const Bytes& head, StreamPlan& plan,
                   Bytes& jpegHead)
{
    if (type == wxBITMAP_TYPE_JPEG) {
        jpegHead = ReadJpegHead(source, kMostHead);
        const ImageHeader header = ReadImageHeader(jpegHead, type);
        if (header.images.size() != 1)
            return false;
        plan.stored = {static_cast<long>(header.images[0].width),
                       static_cast<long>(header.images[0].height)};
        plan.quality = header.quality;
        plan.evenSubsampling = header.evenSubsampling;
        plan.chroma = header.chroma;
        return true;
    }
    if (type == wxBITMAP_TYPE_TIFF) {
        wxString problem;
        plan.reader = OpenTiffBands(source, kMaxSide, problem);
        if (!plan.reader)
            return false;
        plan.stored = plan.reader->Picture().size;
        return true;
    }
    const ImageHeader header = ReadImageHeader(head, type);
    if (header.images.size() != 1 || PixelCount(header.images[0]) == 0)
        return false;
    plan.stored = {static_cast<long>(std::min(header.images[0].width, 1LL << 40)),
                   static_cast<long>(std::min(header.images[0].height, 1LL << 40))};
    return true;
}

// The libjpeg scale that ShrinkOnLoadSize picks, as the whole-image path
// decodes; 1 for the other formats, and for nearest's copies.
unsigned DecodeDenominator(const StreamPlan& plan)
{
    if (plan.sourceType != wxBITMAP_TYPE_JPEG || plan.resampling.kernel == ResamplingKernel::Nearest)
        return 1;
    return static_cast<unsigned>(
        ShrinkOnLoadScale(plan.stored,
                          ShrinkOnLoadSize(plan.stored, plan.target, plan.evenSubsampling)));
}

std::unique_ptr<BandReader> OpenReader(ByteFile& source, const StreamPlan& plan,
                                       wxString& problem)
{
    switch (plan.sourceType) {
    case wxBITMAP_TYPE_JPEG:
        return OpenJpegBands(source, DecodeDenominator(plan), problem);
    case wxBITMAP_TYPE_PNG:
        return OpenPngBands(source, kMaxSide, problem);
    case wxBITMAP_TYPE_PNM:
        return OpenPnmBands(source, kMaxSide, problem);
    default:
        return nullptr;
    }
}

// The start of a copy as the toolkit's writer and the metadata writer make
// it for these options, chroma, metadata and colours, from a picture of one
// pixel.
Bytes HeadFor(wxBitmapType type, const wxImage& options, bool alpha, int quality, Chroma chroma,
              const PhotoMetadata& metadata, const CopyColours& colours, PixelSize size,
              std::vector<wxString>& warnings)
{
    wxImage pixel(1, 1);
    if (alpha)
        pixel.SetAlpha();
    SetChromaOption(pixel, chroma);
    KeepResolution(options, pixel, false);
    if (TraitsOf(type).takesQuality)
        pixel.SetOption(wxIMAGE_OPTION_QUALITY, quality);
    Bytes head;
    wxString reason;
    if (!EncodeImages({pixel}, type, head, reason))
        return {};
    if (!WritePhotoMetadata(head, TraitsOf(type).metadata, metadata,
                            wxSize(static_cast<int>(size.width), static_cast<int>(size.height)),
                            reason))
        warnings.push_back(
            WithDetail(_("its metadata could not be written and was left out"), reason));
    WriteColourChunks(colours, head);
    return head;
}

// The reader's options with the resolution asked for. Its image holds no
// picture, and the options of such an image cannot be changed once it is
// shared: those the writers read are copied onto one that does.
wxImage WithDotsPerInch(const wxImage& options, long dpi)
{
    wxImage copy(1, 1);
    for (const wxString& name : {wxString(wxIMAGE_OPTION_TIFF_COMPRESSION),
                                 wxString(wxIMAGE_OPTION_QUALITY)})
        if (options.HasOption(name))
            copy.SetOption(name, options.GetOption(name));
    SetDotsPerInch(copy, dpi);
    return copy;
}

std::unique_ptr<BandWriter> OpenWriter(ByteFile& output, const StreamPlan& plan, bool alpha,
                                       int quality, Chroma chroma, long dpi,
                                       std::vector<wxString>& warnings, wxString& problem)
{
    BandPicture picture = plan.reader->Picture();
    if (dpi > 0)
        picture.options = WithDotsPerInch(picture.options, dpi);
    const auto head = [&](bool withAlpha) {
        return HeadFor(plan.outputType, picture.options, withAlpha, quality, chroma,
                       plan.metadata, plan.colours, plan.target, warnings);
    };
    const bool grey = chroma == Chroma::None;
    switch (plan.outputType) {
    case wxBITMAP_TYPE_JPEG:
        return OpenJpegBandWriter(output, {plan.target, quality, head(false), chroma}, problem);
    case wxBITMAP_TYPE_PNG: {
        PngBandSettings png;
        png.size = plan.target;
        png.alpha = alpha;
        png.grey = grey;
        png.strategy = Z_RLE;
        png.head = head(alpha);
        return OpenPngBandWriter(output, png, problem);
    }
    case wxBITMAP_TYPE_TIFF: {
        TiffBandSettings tiff;
        tiff.size = plan.target;
        tiff.alpha = alpha;
        tiff.grey = grey;
        tiff.options = picture.options;
        tiff.iccProfile = plan.metadata.iccProfile;
        return OpenTiffBandWriter(output, tiff, problem);
    }
    default:
        return OpenPnmBandWriter(output, plan.target, problem);
    }
}

// RGBA rows made RGB, as PrepareForRescale makes an image for a format
// without transparency: composed onto white for JPEG, the alpha dropped for
// the others. Notes whether any pixel was less than opaque.
void DropAlpha(const unsigned char* rgba, unsigned char* rgb, size_t pixels, bool onWhite,
               bool& transparent)
{
    for (size_t i = 0; i < pixels; ++i, rgba += 4, rgb += 3) {
        const unsigned a = rgba[3];
        transparent |= a != 255;
        for (int c = 0; c < 3; ++c)
            rgb[c] = onWhite ? static_cast<unsigned char>((rgba[c] * a + 255 * (255 - a) + 127) /
                                                          255)
                             : rgba[c];
    }
}

void AddDecodeWarnings(const BandReader& reader, std::vector<wxString>& warnings)
{
    for (wxString complaint : reader.Warnings()) {
        complaint.StartsWith("Corrupt JPEG data: ", &complaint);
        warnings.push_back(wxString::Format(
            _("its data is damaged (%s); what could not be read was filled in"), complaint));
    }
}

}  // namespace

StreamChoice PlanStreamedRescale(ByteFile& source, wxBitmapType outputType,
                                 const RescaleSettings& settings, long long fromArea,
                                 StreamPlan& plan, wxString& refusal)
{
    plan = StreamPlan();
    // A size limit may encode the picture several times (or warn of a file
    // it cannot lower): the whole-image path does that.
    if (!settings.speedups || !WrittenInBands(outputType) || settings.maxBytes > 0)
        return StreamChoice::WholeImage;
    const Bytes head = ReadAt(source, 0, kSignatureBytes);
    plan.sourceType = StreamableType(head);
    plan.outputType = outputType;
    plan.resampling = settings.resampling;
    Bytes jpegHead;
    if (plan.sourceType == wxBITMAP_TYPE_INVALID ||
        !ClaimedSizeOf(source, plan.sourceType, head, plan, jpegHead))
        return StreamChoice::WholeImage;
    // Sides as claimed, which may be far beyond any picture: the count
    // saturates instead of overflowing.
    const long long area = PixelCount({plan.stored.width, plan.stored.height});
    if (area < fromArea)
        return StreamChoice::WholeImage;
    // A JPEG's sides cannot pass kMaxSide: its area is bound by them alone.
    const long long mostArea = plan.sourceType == wxBITMAP_TYPE_JPEG
                                   ? static_cast<long long>(kMaxSide) * kMaxSide
                                   : kMaxStreamedArea;
    if (plan.stored.width > kMaxSide || plan.stored.height > kMaxSide || area > mostArea) {
        refusal = TooLarge(plan.stored, mostArea);
        return StreamChoice::Refused;
    }
    // Read from the head as the whole-image path reads it from the file.
    // Only JPEG's holds an orientation; a turned picture is left to the
    // whole-image path.
    const Bytes metadataHead = plan.sourceType == wxBITMAP_TYPE_JPEG ? jpegHead
                               : plan.sourceType == wxBITMAP_TYPE_PNG
                                   ? ReadPngHead(source, kMostHead)
                                   : Bytes();
    if (!metadataHead.empty() &&
        !ReadPhotoMetadata(metadataHead, TraitsOf(plan.sourceType).metadata, plan.metadata,
                           plan.metadataProblem))
        plan.metadata = PhotoMetadata();
    if (NeedsTurning(OrientationOf(plan.metadata)))
        return StreamChoice::WholeImage;
    if (settings.dpi > 0)
        SetExifDotsPerInch(plan.metadata.exif, settings.dpi);
    // Filling cuts the picture to the target's shape, padding sets it on a
    // larger one, and progressive scans are made from the whole picture's
    // coefficients: left to the whole-image path.
    if (settings.size.fit == Fit::Fill || settings.size.fit == Fit::Pad ||
        (settings.progressive && outputType == wxBITMAP_TYPE_JPEG))
        return StreamChoice::WholeImage;
    plan.target = TargetSize(settings.size, plan.stored);
    if (plan.target.width >= plan.stored.width || plan.target.height >= plan.stored.height)
        return StreamChoice::WholeImage;
    // Opened first, so that a file too short for its claim is refused for
    // that, whatever size was asked for.
    wxString problem;
    if (!plan.reader)
        plan.reader = OpenReader(source, plan, problem);
    if (!plan.reader) {
        // What the whole-image path may still read, it reads.
        if (area <= kMaxArea)
            return StreamChoice::WholeImage;
        refusal = WithDetail(_("it could not be read as an image"), problem);
        return StreamChoice::Refused;
    }
    ImageHeader claimed;
    claimed.images.push_back({plan.stored.width, plan.stored.height});
    const wxString mismatch =
        FindDecodedSizeProblem(claimed, plan.reader->Picture().size, mostArea);
    if (!mismatch.empty()) {
        refusal = WithDetail(_("it could not be read as an image"), mismatch);
        return StreamChoice::Refused;
    }
    // Bands are 8-bit: deeper samples going to a format that keeps them are
    // left to the whole-image path, which keeps them, as far as it can take
    // the picture.
    if (plan.reader->Picture().sampleBits > 8 && WritesDeep(outputType) && area <= kMaxArea)
        return StreamChoice::WholeImage;
    if (!IsAcceptableSize(plan.target)) {
        refusal = wxString::Format(_("%ld x %ld pixels would be too large"), plan.target.width,
                                   plan.target.height);
        return StreamChoice::Refused;
    }
    if (plan.sourceType == wxBITMAP_TYPE_TIFF)
        plan.metadata.iccProfile = plan.reader->Picture().iccProfile;
    if (settings.stripPrivate)
        RemovePrivateDetails(plan.metadata);
    plan.colours = PlanCopyColours(
        ColoursOfSource(metadataHead, plan.reader->Picture().options, plan.metadata.iccProfile,
                        plan.chroma == Chroma::None),
        outputType, settings.toSrgb, plan.colourWarnings);
    switch (plan.colours.conversion.kind) {
    case ColourConversion::Kind::ProfileToSrgb:
        plan.reader = ConvertedToSrgb(std::move(plan.reader), plan.colours.conversion.from);
        break;
    case ColourConversion::Kind::ToneMapToSrgb:
        // None of the formats read in bands states a high dynamic range; were
        // one to, the whole-image path maps it.
        return StreamChoice::WholeImage;
    case ColourConversion::Kind::None:
        break;
    }
    plan.metadata.iccProfile = plan.colours.icc;
    return StreamChoice::Streamed;
}

FileOutcome RescaleStreamed(StreamPlan& plan, const RescaleSettings& settings, ByteFile& output,
                            std::vector<wxString>& warnings, wxString& reason,
                            const StopSignal* stop)
{
    BandReader& reader = *plan.reader;
    const BandPicture& picture = reader.Picture();
    if (!plan.metadataProblem.empty())
        warnings.push_back(WithDetail(_("its metadata could not be read and was left out"),
                                      plan.metadataProblem));
    if (picture.sampleBits > 8)
        warnings.push_back(
            wxString::Format(_("its %d-bit samples were reduced to 8 bits"), picture.sampleBits));
    warnings.insert(warnings.end(), plan.colourWarnings.begin(), plan.colourWarnings.end());

    const bool keepsAlpha =
        picture.alpha && TraitsOf(plan.outputType).transparency == Transparency::Alpha;
    const bool dropsAlpha = picture.alpha && !keepsAlpha;
    const int quality = settings.quality > 0
                            ? static_cast<int>(settings.quality)
                            : plan.quality.value_or(kFallbackJpegQuality);
    std::unique_ptr<BandWriter> writer =
        OpenWriter(output, plan, keepsAlpha, quality,
                   ChromaForCopy(settings.chroma, plan.chroma, quality,
                                 SpaceOf(plan.colours.icc) == ProfileSpace::Grey),
                   settings.dpi,
                   warnings, reason);
    if (!writer) {
        reason = WithDetail(_("it could not be saved"), reason);
        return FileOutcome::Skipped;
    }

    SeparableResampler resampler(picture.size, plan.target, keepsAlpha ? 4 : 3, keepsAlpha,
                                 plan.resampling,
                                 {static_cast<int>(DecodeDenominator(plan)), plan.stored});
    std::vector<unsigned char> made(static_cast<size_t>(plan.target.width) * (keepsAlpha ? 4 : 3));
    const size_t width = static_cast<size_t>(picture.size.width);
    std::vector<unsigned char> opaque(dropsAlpha ? width * 3 : 0);
    bool transparent = false;
    bool failed = false;
    {
        DecodingAhead decoding(reader, kChunkBytes);
        const unsigned char* rows = nullptr;
        int count = 0;
        while (decoding.Next(rows, count)) {
            for (int i = 0; i < count; ++i) {
                const unsigned char* row = rows + i * reader.RowBytes();
                if (dropsAlpha) {
                    DropAlpha(row, opaque.data(), width, plan.outputType == wxBITMAP_TYPE_JPEG,
                              transparent);
                    row = opaque.data();
                }
                resampler.Add(row);
                while (resampler.HasRow()) {
                    resampler.TakeRow(made.data());
                    if (!writer->WriteRows(made.data(), 1)) {
                        reason = WithDetail(_("it could not be saved"), writer->Problem());
                        return FileOutcome::Skipped;
                    }
                }
            }
            if (stop && stop->Requested())
                return FileOutcome::Abandoned;
        }
        failed = decoding.Failed();
    }
    // Read once the decoding thread is gone.
    if (failed) {
        AddDecodeWarnings(reader, warnings);
        reason = WithDetail(_("it could not be read as an image"), reader.Problem());
        return FileOutcome::Skipped;
    }
    if (!writer->Finish()) {
        reason = WithDetail(_("it could not be saved"), writer->Problem());
        return FileOutcome::Skipped;
    }
    AddDecodeWarnings(reader, warnings);
    if (transparent && plan.outputType == wxBITMAP_TYPE_JPEG)
        warnings.push_back(
            _("its transparent parts were filled with white, as JPEG has no transparency"));
    return FileOutcome::Written;
}
