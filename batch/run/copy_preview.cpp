#include "batch/run/copy_preview.h"

#include <algorithm>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/mstream.h>

#include "batch/base/captured_log.h"
#include "batch/formats/writing_handler.h"
#include "batch/pipeline/content_load.h"
#include "batch/pipeline/rescale_bytes.h"
#include "batch/run/file_bytes.h"
#include "batch/run/output_plan.h"
#include "batch/run/request_check.h"
#include "batch/run/request_sources.h"

namespace {

CopyPreview Ended(CopyPreview preview, PreviewOutcome outcome, const wxString& reason = {})
{
    preview.outcome = outcome;
    preview.reason = reason;
    return preview;
}

// The settings of the copy shown: a run of several sizes shows its first.
RescaleSettings CopySettings(const BatchRequest& request)
{
    return request.presets.empty() ? request.Settings() : request.Settings(request.presets.front());
}

// The source's picture made small by the pipeline itself, so that it stands
// upright and in sRGB whatever its format.
RescaleSettings ThumbnailSettings(wxSize box)
{
    RescaleSettings settings;
    settings.size = {box.GetWidth(), box.GetHeight(), SizeMode::Pixel, Fit::Inside, true};
    settings.toSrgb = true;
    return settings;
}

wxImage Decoded(const Bytes& encoded, wxBitmapType type)
{
    wxMemoryInputStream stream(encoded.data(), encoded.size());
    wxImage image;
    image.LoadFile(stream, type);
    return image;
}

// At most `box`, proportions kept; a smaller picture stays as it is.
wxImage FittedInto(wxImage image, wxSize box)
{
    if (!image.IsOk() || (image.GetWidth() <= box.GetWidth() && image.GetHeight() <= box.GetHeight()))
        return image;
    const double scale = std::min(static_cast<double>(box.GetWidth()) / image.GetWidth(),
                                  static_cast<double>(box.GetHeight()) / image.GetHeight());
    return image.Scale(std::max(1, static_cast<int>(image.GetWidth() * scale + 0.5)),
                       std::max(1, static_cast<int>(image.GetHeight() * scale + 0.5)),
                       wxIMAGE_QUALITY_HIGH);
}

// The size the file's header gives its first image, as stored.
PixelSize StoredSize(const Bytes& file)
{
    PixelSize stored;
    wxString refusal;
    DecodeByContent(
        file,
        [&stored](wxBitmapType, const ImageHeader& header) {
            if (header.images.empty())
                return false;
            stored = {static_cast<long>(header.images.front().width),
                      static_cast<long>(header.images.front().height)};
            return true;
        },
        refusal);
    return stored;
}

// The stored size turned as the upright thumbnail shows the picture: a
// photo held on its side is told by its thumbnail's shape.
PixelSize UprightSize(PixelSize stored, const wxImage& upright)
{
    if (!upright.IsOk())
        return stored;
    const bool storedWide = stored.width > stored.height;
    const bool shownWide = upright.GetWidth() > upright.GetHeight();
    const bool storedTall = stored.height > stored.width;
    const bool shownTall = upright.GetHeight() > upright.GetWidth();
    return (storedWide && shownTall) || (storedTall && shownWide)
               ? PixelSize{stored.height, stored.width}
               : stored;
}

// Where `picture` is in the listing, else its first picture (by its name,
// else by its content, as the run reads files); the listing's size when it
// has none.
size_t ShownPicture(const SourceListing& listing, const wxString& picture)
{
    if (!picture.empty())
        for (size_t i = 0; i < listing.paths.size(); ++i)
            if (wxFileName(listing.paths[i]).SameAs(wxFileName(picture)))
                return i;
    for (size_t i = 0; i < listing.paths.size(); ++i)
        if (NamedAsPicture(listing.paths[i]))
            return i;
    for (size_t i = 0; i < listing.paths.size(); ++i)
        if (wxImage::CanRead(listing.paths[i]))
            return i;
    return listing.paths.size();
}

}  // namespace

CopyPreview MakeCopyPreview(const BatchRequest& request, wxSize thumbnailBox,
                            const StopSignal* stop, const wxString& picture)
{
    CapturedLog quiet;  // what goes wrong is the preview's reason
    CopyPreview preview;
    BatchRequest anyDestination = request;
    anyDestination.nextToOriginals = true;
    const wxString problem = FindRequestProblem(anyDestination);
    if (!problem.empty())
        return Ended(preview, PreviewOutcome::NotRunnable, problem);

    const SourceListing listing = ListRequestSources(request);
    const size_t index = ShownPicture(listing, picture);
    if (index == listing.paths.size())
        return Ended(preview, PreviewOutcome::NoPicture);
    preview.sourcePath = listing.paths[index];
    if (stop && stop->Requested())
        return preview;

    const OutputRule rule = OutputRule::AllOf(request).front();
    const wxString outputPath =
        OutputPath(rule, preview.sourcePath, listing.relative[index], index, CopyFacts{});
    const wxImageHandler* writer = FindWritingHandler(outputPath);
    if (!writer)
        return Ended(preview, PreviewOutcome::Refused,
                     _("no image format can be written under its extension"));
    preview.copyType = writer->GetType();

    Bytes file;
    wxString reason;
    if (!ReadFileBytes(preview.sourcePath, file, reason))
        return Ended(preview, PreviewOutcome::Refused,
                     WithDetail(_("it could not be read"), reason));
    preview.sourceBytes = file.size();

    RescaledBytes copy;
    const FileOutcome made = RescaleBytes(file, preview.copyType, CopySettings(request), copy, stop);
    if (made == FileOutcome::Abandoned)
        return preview;
    if (made == FileOutcome::Skipped)
        return Ended(preview, PreviewOutcome::Refused, copy.reason);
    preview.copySize = copy.size;
    preview.copyBytes = copy.encoded.size();
    preview.copyThumbnail = FittedInto(Decoded(copy.encoded, preview.copyType), thumbnailBox);
    if (stop && stop->Requested())
        return preview;

    RescaledBytes small;
    if (RescaleBytes(file, wxBITMAP_TYPE_PNG, ThumbnailSettings(thumbnailBox), small, stop) ==
        FileOutcome::Written)
        preview.sourceThumbnail = Decoded(small.encoded, wxBITMAP_TYPE_PNG);  // fitted already
    preview.sourceSize = UprightSize(StoredSize(file), preview.sourceThumbnail);
    if (stop && stop->Requested())
        return preview;
    return Ended(preview, PreviewOutcome::Made);
}
