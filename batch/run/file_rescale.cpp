#include "batch/run/file_rescale.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "batch/formats/writing_handler.h"
#include "batch/run/file_bytes.h"
#include "batch/run/file_times.h"
#include "batch/run/safe_save.h"

namespace {

FileResult Skipped(FileResult result, const wxString& reason)
{
    result.outcome = FileOutcome::Skipped;
    result.skipReason = reason;
    return result;
}

// Level by level, as another worker may be creating some of the same folders
// at the same moment: one it made first counts as made.
bool MakeFolder(const wxString& folder)
{
    if (wxFileName::DirExists(folder))
        return true;
    const wxString parent = wxFileName(folder).GetPath();
    if (!parent.empty() && parent != folder && !MakeFolder(parent))
        return false;
    wxLogNull quiet;  // the file's result says it
    return wxFileName::Mkdir(folder, wxS_DIR_DEFAULT) || wxFileName::DirExists(folder);
}

}  // namespace

FileResult RescaleFile(const wxString& sourcePath, const BatchRequest& request,
                       const StopSignal* stop)
{
    const wxString fileName = wxFileName(sourcePath).GetFullName();
    return RescaleFile({sourcePath, wxFileName(request.destination, fileName).GetFullPath(),
                        fileName},
                       request, stop);
}

FileResult RescaleFile(const FileJob& job, const BatchRequest& request, const StopSignal* stop)
{
    const wxString& sourcePath = job.sourcePath;
    FileResult result;
    result.path = sourcePath;
    result.fileName = job.name;

    // Output goes in the format of the name's extension; find out before reading.
    const wxImageHandler* writer = FindWritingHandler(job.outputPath);
    if (!writer)
        return Skipped(result, _("no image format can be written under its extension"));

    Bytes file;
    wxString reason;
    if (!ReadFileBytes(sourcePath, file, reason))
        return Skipped(result, WithDetail(_("it could not be read"), reason));
    // Read now: the copy may replace its source.
    FileTimes times;
    wxString timesProblem;
    const bool timesRead = request.keepDates && ReadFileTimes(sourcePath, times, timesProblem);

    RescaledBytes output;
    result.outcome = RescaleBytes(file, writer->GetType(), request.Settings(), output, stop);
    if (result.outcome == FileOutcome::Skipped)
        return Skipped(result, output.reason);
    if (result.outcome == FileOutcome::Abandoned)
        return result;

    const wxString& outputPath = job.outputPath;
    const wxString folder = wxFileName(outputPath).GetPath();
    if (!MakeFolder(folder))
        return Skipped(result,
                       wxString::Format(_("the folder \"%s\" could not be created"), folder));
    if (!SaveBytesSafely(output.encoded, outputPath, reason, stop)) {
        if (stop && stop->Requested()) {
            result.outcome = FileOutcome::Abandoned;
            return result;
        }
        return Skipped(result, WithDetail(_("it could not be saved"), reason));
    }
    result.warnings = output.warnings;
    if (request.keepDates && (!timesRead || !WriteFileTimes(outputPath, times, timesProblem)))
        result.warnings.push_back(WithDetail(_("its dates could not be kept"), timesProblem));
    return result;
}
