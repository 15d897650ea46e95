#include "batch/run/file_rescale.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>

#include "batch/formats/writing_handler.h"
#include "batch/run/file_bytes.h"
#include "batch/run/safe_save.h"

namespace {

FileResult Skipped(FileResult result, const wxString& reason)
{
    result.outcome = FileOutcome::Skipped;
    result.skipReason = reason;
    return result;
}

}  // namespace

FileResult RescaleFile(const wxString& sourcePath, const BatchRequest& request,
                       const StopSignal* stop)
{
    FileResult result;
    result.path = sourcePath;
    result.fileName = wxFileName(sourcePath).GetFullName();

    // Output goes in the format of the name's extension; find out before reading.
    const wxImageHandler* writer = FindWritingHandler(result.fileName);
    if (!writer)
        return Skipped(result, _("no image format can be written under its extension"));

    Bytes file;
    wxString reason;
    if (!ReadFileBytes(sourcePath, file, reason))
        return Skipped(result, WithDetail(_("it could not be read"), reason));

    RescaledBytes output;
    result.outcome = RescaleBytes(file, writer->GetType(), request.Settings(), output, stop);
    if (result.outcome == FileOutcome::Skipped)
        return Skipped(result, output.reason);
    if (result.outcome == FileOutcome::Abandoned)
        return result;

    const wxString outputPath = wxFileName(request.destination, result.fileName).GetFullPath();
    if (!SaveBytesSafely(output.encoded, outputPath, reason, stop)) {
        if (stop && stop->Requested()) {
            result.outcome = FileOutcome::Abandoned;
            return result;
        }
        return Skipped(result, WithDetail(_("it could not be saved"), reason));
    }
    result.warnings = output.warnings;
    return result;
}
