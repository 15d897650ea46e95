/*
 * Takes one picture from source to output file: it finds the writer, loads, checks the target
 * size, rescales, fits the image to the format and saves. A step that fails ends the work with a
 * message in `problem`. A stop request is looked for between the slow steps and ends it without a
 * message.
 */
#include "batch/file_rescale.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>

#include "batch/captured_log.h"
#include "batch/format_preparation.h"
#include "batch/output_format.h"
#include "batch/safe_save.h"
#include "batch/target_size.h"

namespace {

wxString Skipped(const wxString& fileName, const wxString& reason)
{
    return wxString::Format(_("\"%s\" was skipped: %s"), fileName, reason);
}

wxString WithDetail(const wxString& reason, const wxString& detail)
{
    return detail.empty() ? reason : wxString::Format("%s (%s)", reason, detail);
}

}  // namespace

FileOutcome RescaleFile(const wxString& sourcePath, const BatchRequest& request,
                        wxString& problem, const StopSignal* stop)
{
    // A null `stop` means that nobody can ask for a stop.
    const auto stopped = [stop] { return stop && stop->Requested(); };
    const wxString fileName = wxFileName(sourcePath).GetFullName();

    // Output goes in the format of the name's extension; find out before reading.
    const wxImageHandler* writer = FindWritingHandler(fileName);
    if (!writer) {
        problem = Skipped(fileName, _("no image format can be written under its extension"));
        return FileOutcome::Skipped;
    }

    wxImage image;
    {
        // Lives only for the load, so that the toolkit's own error becomes the detail of the
        // message.
        CapturedLog log;
        if (!image.LoadFile(sourcePath, wxBITMAP_TYPE_ANY) || !image.IsOk()) {
            problem = Skipped(fileName,
                              WithDetail(_("it could not be read as an image"), log.LastError()));
            return FileOutcome::Skipped;
        }
    }

    if (stopped())
        return FileOutcome::Abandoned;

    const PixelSize original{image.GetWidth(), image.GetHeight()};
    const PixelSize target = TargetSize(request, original);
    // Checked before Rescale asks for the memory: 20000 x 20000 keeps within the side limit, but
    // its 400 million pixels exceed the area limit of 2^28, about 268 million.
    if (!IsAcceptableSize(target)) {
        problem = Skipped(fileName, wxString::Format(_("%ld x %ld pixels would be too large"),
                                                     target.width, target.height));
        return FileOutcome::Skipped;
    }
    if (!(target == original))
        image.Rescale(target.width, target.height, wxIMAGE_QUALITY_HIGH);
    // Comes after the rescale, since blending pixels makes new colours that an earlier palette
    // would lack.
    PrepareForFormat(image, writer->GetType());
    if (stopped())
        return FileOutcome::Abandoned;

    const wxString outputPath = wxFileName(request.destination, fileName).GetFullPath();
    wxString reason;
    if (!SaveImageSafely(image, writer->GetType(), outputPath, reason, stop)) {
        // A save that fails once a stop was requested counts as abandoned, not as a problem with
        // the file.
        if (stopped())
            return FileOutcome::Abandoned;
        problem = Skipped(fileName, WithDetail(_("it could not be saved"), reason));
        return FileOutcome::Skipped;
    }
    return FileOutcome::Written;
}
