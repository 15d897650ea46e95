/*
 * Loads a source in one read sized by its length, turning any failure into a reason fit to show.
 */
#include "batch/run/file_bytes.h"

#include <wx/ffile.h>
#include <wx/intl.h>

#include "batch/base/captured_log.h"
#include "batch/run/source_file.h"

bool ReadFileBytes(const wxString& path, Bytes& bytes, wxString& reason)
{
    // Must exist before the file calls, so that their logged errors can become the reason.
    CapturedLog log;
    std::FILE* stream = OpenSourceFile(path, reason);
    if (!stream)
        return false;
    wxFFile file(stream);
    const wxFileOffset length = file.Length();
    if (length == wxInvalidOffset) {
        reason = log.LastError().empty() ? _("it could not be opened") : log.LastError();
        return false;
    }
    bytes.resize(static_cast<size_t>(length));
    // A short read counts as failure.
    if (file.Read(bytes.data(), bytes.size()) != bytes.size()) {
        reason = log.LastError().empty() ? _("it could not be read") : log.LastError();
        return false;
    }
    return true;
}
