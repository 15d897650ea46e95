#include "batch/run/safe_save.h"

#include <atomic>
#include <functional>

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include "batch/base/captured_log.h"
#include "batch/run/disk_byte_file.h"
#include "batch/run/read_only.h"
#include "batch/run/replace_file.h"

namespace {

// Opens a new, hidden file in `folder` that no one else uses. The short name
// keeps clear of the length limit however long the target's name is, and the
// leading dot keeps it out of every folder listing, ours included.
bool CreateTemporaryFile(const wxString& folder, wxFile& file, wxString& path)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const wxString name = wxString::Format(".toskavel-%lu-%u.tmp",
                                               wxGetProcessId(), counter.fetch_add(1));
        path = wxFileName(folder, name).GetFullPath();
        if (wxFileExists(path))
            continue;
        // Not overwriting: the file is created exclusively, with the default
        // permissions that the user's umask allows.
        if (file.Create(path, false, wxS_DEFAULT))
            return true;
        if (!wxFileExists(path))
            return false;  // not a name clash: the folder refuses new files
    }
    return false;
}

bool WriteBytes(const Bytes& bytes, wxFile& file, bool durable, wxString& reason)
{
    CapturedLog log;
    // Replacing a file: make sure the new contents are on disk before the
    // rename makes them the only copy.
    if (file.Write(bytes.data(), bytes.size()) != bytes.size() || (durable && !file.Flush()) ||
        !file.Close()) {
        reason = log.LastError().empty() ? _("the file could not be written") : log.LastError();
        return false;
    }
    return true;
}

// Fills the temporary file, open as `file` at `path`, and closes it.
using TemporaryFilling =
    std::function<bool(wxFile& file, const wxString& path, bool durable, wxString& reason)>;

// Written through a buffered stream of its own, which may also read back and
// seek (libtiff does), then synced through the first handle.
bool WriteInPieces(const FileWriting& write, wxFile& file, const wxString& path, bool durable,
                   wxString& reason)
{
    CapturedLog log;
    DiskByteFile contents;
    bool written = contents.Open(path, "r+b") && write(contents, reason);
    written = contents.Close() && written;
    if (!written) {
        if (reason.empty())
            reason =
                log.LastError().empty() ? _("the file could not be written") : log.LastError();
        return false;
    }
    return WriteBytes(Bytes(), file, durable, reason);
}

bool SaveThroughTemporaryFile(const TemporaryFilling& fill, const wxString& target,
                              wxString& reason, const StopSignal* stop)
{
    // Replacing by rename would pass over a file marked read-only on some
    // systems and not on others; it is left alone everywhere.
    if (wxFileExists(target) && IsMarkedReadOnly(target)) {
        reason = wxString::Format(_("\"%s\" is read-only"), target);
        return false;
    }
    const wxString folder = wxFileName(target).GetPath();
    wxFile file;
    wxString tempPath;
    {
        CapturedLog log;
        if (!CreateTemporaryFile(folder, file, tempPath)) {
            reason = wxString::Format(_("no new file can be created in \"%s\""), folder);
            if (!log.LastError().empty())
                reason += " (" + log.LastError() + ")";
            return false;
        }
    }

    const bool replacing = wxFileExists(target);
    bool saved = fill(file, tempPath, replacing, reason);
    if (saved && stop && stop->Requested()) {
        saved = false;
        reason = _("the run was stopped");
    }
    if (saved) {
        wxString why;
        saved = ReplaceFileWith(target, tempPath, why);
        if (!saved)
            reason = wxString::Format(_("it could not be moved into place as \"%s\" (%s)"), target,
                                      why);
    }
    if (!saved) {
        CapturedLog log;
        file.Close();
        wxRemoveFile(tempPath);
    }
    return saved;
}

}  // namespace

bool SaveBytesSafely(const Bytes& bytes, const wxString& target, wxString& reason,
                     const StopSignal* stop)
{
    const auto fill = [&bytes](wxFile& file, const wxString&, bool durable, wxString& why) {
        return WriteBytes(bytes, file, durable, why);
    };
    return SaveThroughTemporaryFile(fill, target, reason, stop);
}

bool SaveSafely(const FileWriting& write, const wxString& target, wxString& reason,
                const StopSignal* stop)
{
    const auto fill = [&write](wxFile& file, const wxString& path, bool durable, wxString& why) {
        return WriteInPieces(write, file, path, durable, why);
    };
    return SaveThroughTemporaryFile(fill, target, reason, stop);
}
