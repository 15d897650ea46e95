#include "batch/run/file_rescale.h"

#include <vector>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "batch/formats/writing_handler.h"
#include "batch/pipeline/rescale_bytes.h"
#include "batch/run/file_bytes.h"
#include "batch/run/safe_save.h"

namespace {

wxString Skipped(const wxString& fileName, const wxString& reason)
{
    return wxString::Format(_("\"%s\" was skipped: %s"), fileName, reason);
}

wxString WrittenWithWarnings(const wxString& fileName, const std::vector<wxString>& warnings)
{
    wxString joined;
    for (const wxString& warning : warnings)
        joined += (joined.empty() ? "" : "; ") + warning;
    return wxString::Format(_("\"%s\" was written, but %s"), fileName, joined);
}

// A folder that another worker may be creating at the same moment.
bool MakeFolder(const wxString& folder)
{
    wxLogNull quiet;  // the file's message says it
    return wxFileName::DirExists(folder) ||
           wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL) ||
           wxFileName::DirExists(folder);
}

}  // namespace

FileOutcome RescaleFile(const wxString& sourcePath, const BatchRequest& request,
                        wxString& problem, const StopSignal* stop)
{
    const wxString fileName = wxFileName(sourcePath).GetFullName();
    return RescaleFile({sourcePath, wxFileName(request.destination, fileName).GetFullPath(),
                        fileName},
                       request, problem, stop);
}

FileOutcome RescaleFile(const FileJob& job, const BatchRequest& request, wxString& problem,
                        const StopSignal* stop)
{
    const wxString& sourcePath = job.sourcePath;
    const wxString& fileName = job.name;
    problem.clear();

    // Output goes in the format of the name's extension; find out before reading.
    const wxImageHandler* writer = FindWritingHandler(job.outputPath);
    if (!writer) {
        problem = Skipped(fileName, _("no image format can be written under its extension"));
        return FileOutcome::Skipped;
    }

    Bytes file;
    wxString reason;
    if (!ReadFileBytes(sourcePath, file, reason)) {
        problem = Skipped(fileName, WithDetail(_("it could not be read"), reason));
        return FileOutcome::Skipped;
    }

    RescaledBytes output;
    const FileOutcome outcome =
        RescaleBytes(file, writer->GetType(), request.Settings(), output, stop);
    if (outcome != FileOutcome::Written) {
        if (outcome == FileOutcome::Skipped)
            problem = Skipped(fileName, output.reason);
        return outcome;
    }

    const wxString& outputPath = job.outputPath;
    const wxString folder = wxFileName(outputPath).GetPath();
    if (!MakeFolder(folder)) {
        problem = Skipped(fileName,
                          wxString::Format(_("the folder \"%s\" could not be created"), folder));
        return FileOutcome::Skipped;
    }
    if (!SaveBytesSafely(output.encoded, outputPath, reason, stop)) {
        if (stop && stop->Requested())
            return FileOutcome::Abandoned;
        problem = Skipped(fileName, WithDetail(_("it could not be saved"), reason));
        return FileOutcome::Skipped;
    }
    if (!output.warnings.empty())
        problem = WrittenWithWarnings(fileName, output.warnings);
    return FileOutcome::Written;
}
