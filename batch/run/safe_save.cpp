#include "batch/run/safe_save.h"

#include <atomic>
#include <functional>

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include "batch/base/captured_log.h"
#include "batch/run/disk_byte_file.h"
#include "batch/run/output_folder.h"
#include "batch/run/read_only.h"

namespace {

// Opens a new, hidden file in the folder that no one else uses. The short
// name keeps clear of the length limit however long the target's name is,
// and the leading dot keeps it out of every folder listing, ours included.
bool CreateTemporaryFile(OutputFolder& folder, wxFile& file, wxString& name)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = wxString::Format(".toskavel-%lu-%u.tmp", wxGetProcessId(), counter.fetch_add(1));
        bool taken = false;
        const int descriptor = folder.CreateNew(name, taken);
        if (descriptor >= 0) {
            file.Attach(descriptor);
            return true;
        }
        if (!taken)
            return false;  // not a name clash: the folder refuses new files
    }
    return false;
}

bool WriteBytes(const Bytes& bytes, wxFile& file, wxString& reason)
{
    CapturedLog log;
    if (file.Write(bytes.data(), bytes.size()) != bytes.size()) {
        reason = log.LastError().empty() ? _("the file could not be written") : log.LastError();
        return false;
    }
    return true;
}

// Fills the open temporary file.
using TemporaryFilling = std::function<bool(wxFile& file, wxString& reason)>;

// Written through a buffered stream of its own on the same file, which may
// also read back and seek (libtiff does).
bool WriteInPieces(const FileWriting& write, wxFile& file, wxString& reason)
{
    CapturedLog log;
    DiskByteFile contents;
    bool written = contents.Attach(OutputFolder::StreamOf(file.fd())) && write(contents, reason);
    written = contents.Close() && written;
    if (!written && reason.empty())
        reason = log.LastError().empty() ? _("the file could not be written") : log.LastError();
    return written;
}

// Replacing a file: the new contents are made sure to be on disk before
// the rename makes them the only copy. Dated last, as writing dates it.
// Checked, before it is closed, to be the file the folder still holds under
// its name: someone who may write in the folder could have swapped in
// another (a link to a file of theirs), which must not take the target's
// place.
bool Complete(const OutputFolder& folder, const wxString& name, wxFile& file, bool durable,
              SaveDetails* details, wxString& reason)
{
    CapturedLog log;
    if (durable && !file.Flush()) {
        reason = log.LastError().empty() ? _("the file could not be written") : log.LastError();
        return false;
    }
    if (details && details->times)
        OutputFolder::SetTimes(file.fd(), *details->times, details->datesProblem);
    if (!folder.StillHolds(name, file.fd())) {
        reason = _("its temporary file was replaced by another while it was written");
        return false;
    }
    if (!file.Close()) {
        reason = log.LastError().empty() ? _("the file could not be written") : log.LastError();
        return false;
    }
    return true;
}

bool SaveThroughTemporaryFile(const TemporaryFilling& fill, const wxString& target,
                              wxString& reason, const StopSignal* stop, SaveDetails* details)
{
    // Replacing by rename would pass over a file marked read-only on some
    // systems and not on others; it is left alone everywhere.
    if (wxFileExists(target) && IsMarkedReadOnly(target)) {
        reason = wxString::Format(_("\"%s\" is read-only"), target);
        return false;
    }
    const wxFileName targetName(target);
    const wxString folderPath = targetName.GetPath();
    OutputFolder folder;
    wxFile file;
    wxString tempName;
    {
        CapturedLog log;
        wxString why;
        if (!folder.Open(folderPath, details && details->intoChosenFolder, why)) {
            reason = why;
            return false;
        }
        if (!CreateTemporaryFile(folder, file, tempName)) {
            reason = wxString::Format(_("no new file can be created in \"%s\""), folderPath);
            if (!log.LastError().empty())
                reason += " (" + log.LastError() + ")";
            return false;
        }
    }

    const bool replacing = wxFileExists(target);
    bool saved = fill(file, reason) && Complete(folder, tempName, file, replacing, details, reason);
    if (saved && stop && stop->Requested()) {
        saved = false;
        reason = _("the run was stopped");
    }
    if (saved) {
        wxString why;
        saved = folder.Rename(tempName, targetName.GetFullName(), why);
        if (!saved)
            reason = wxString::Format(_("it could not be moved into place as \"%s\" (%s)"), target,
                                      why);
    }
    if (!saved) {
        CapturedLog log;
        file.Close();
        folder.Remove(tempName);
    }
    return saved;
}

}  // namespace

bool SaveBytesSafely(const Bytes& bytes, const wxString& target, wxString& reason,
                     const StopSignal* stop, SaveDetails* details)
{
    const auto fill = [&bytes](wxFile& file, wxString& why) { return WriteBytes(bytes, file, why); };
    return SaveThroughTemporaryFile(fill, target, reason, stop, details);
}

bool SaveSafely(const FileWriting& write, const wxString& target, wxString& reason,
                const StopSignal* stop, SaveDetails* details)
{
    const auto fill = [&write](wxFile& file, wxString& why) {
        return WriteInPieces(write, file, why);
    };
    return SaveThroughTemporaryFile(fill, target, reason, stop, details);
}
