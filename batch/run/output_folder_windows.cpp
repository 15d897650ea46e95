/*
 * On Windows the folder is kept as a path: Open checks its attributes and stores it, and creating,
 * checking, renaming and removing join each file name to it, so Open has to come first. A new file
 * starts as a Win32 handle and is handed out as a C runtime descriptor. Setting dates and
 * comparing identity turn that descriptor back into its handle, which the descriptor goes on
 * owning.
 */
#include "batch/run/output_folder.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "batch/run/replace_file.h"

namespace {

// Takes nanoseconds from 1970, so 0 gives 116444736000000000 ticks and one second gives
// 116444736010000000. Anything finer than 100 ns is dropped, and the 64-bit count is split into
// its low and high halves.
FILETIME FileTimeOf(long long ns)
{
    // FILETIME counts 100 ns from 1601.
    const unsigned long long ticks = static_cast<unsigned long long>(ns / 100 + 116444736000000000LL);
    return {static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

}  // namespace

// No handle to the folder is held between calls, so there is nothing to close.
OutputFolder::~OutputFolder() = default;

bool OutputFolder::Open(const wxString& folder, bool linkAllowed, wxString& reason)
{
    m_path = folder;
    // For a link these are the attributes of the link itself, not of its target, which is what
    // lets the reparse point test below see it.
    const DWORD attributes = GetFileAttributesW(folder.wc_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        reason = wxString::Format(_("no new file can be created in \"%s\""), folder) + " (" +
                 wxSysErrorMsgStr(GetLastError()) + ")";
        return false;
    }
    // A junction or a symbolic link to a folder.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && !linkAllowed) {
        reason = wxString::Format(_("the folder \"%s\" is a symbolic link, which is not followed"),
                                  folder);
        return false;
    }
    return true;
}

// The sharing flags let the file be opened again, renamed or deleted while the descriptor is still
// open; StillHolds relies on this when it opens the same file by name.
int OutputFolder::CreateNew(const wxString& name, bool& taken)
{
    // CREATE_NEW never opens an existing file, and with
    // FILE_FLAG_OPEN_REPARSE_POINT never goes through a link.
    const HANDLE handle = CreateFileW(wxFileName(m_path, name).GetFullPath().wc_str(),
                                      GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                      nullptr);
    taken = handle == INVALID_HANDLE_VALUE &&
            (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS);
    if (handle == INVALID_HANDLE_VALUE)
        return -1;
    // On success the descriptor owns the handle, and closing the descriptor closes both. On
    // failure the handle is still held here and has to be closed by hand.
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
    if (descriptor < 0)
        CloseHandle(handle);
    return descriptor;
}

bool OutputFolder::SetTimes(int descriptor, const FileTimes& times, wxString& reason)
{
    // Borrowed from the descriptor, so it must not be closed here.
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    const FILETIME modified = FileTimeOf(times.modifiedNs);
    // The fallback only gives the conversion a value to work on: without a creation time, null is
    // passed below and the file's own is left unchanged. The last access time is left alone in the
    // same way.
    const FILETIME created = FileTimeOf(times.createdNs.value_or(times.modifiedNs));
    if (handle != INVALID_HANDLE_VALUE &&
        SetFileTime(handle, times.createdNs ? &created : nullptr, nullptr, &modified))
        return true;
    reason = wxSysErrorMsgStr(GetLastError());
    return false;
}

std::FILE* OutputFolder::StreamOf(int descriptor)
{
    // The stream gets a descriptor of its own, so fclose leaves the caller's open, though the two
    // share one file position. If no stream can be made, the duplicate is closed here.
    const int second = _dup(descriptor);
    std::FILE* stream = second >= 0 ? _fdopen(second, "r+b") : nullptr;
    if (!stream && second >= 0)
        _close(second);
    return stream;
}

bool OutputFolder::StillHolds(const wxString& name, int descriptor) const
{
    BY_HANDLE_FILE_INFORMATION open, named;
    // Opened only to ask for its identity. The reparse point flag makes a link stand for itself,
    // so a link to the very same file does not match.
    const HANDLE handle = CreateFileW(wxFileName(m_path, name).GetFullPath().wc_str(),
                                      FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    // The volume's serial number and the two halves of the file index identify a file. The order
    // of the tests matters: each structure is compared only after its query has filled it.
    const bool same =
        GetFileInformationByHandle(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)), &open) &&
        GetFileInformationByHandle(handle, &named) &&
        open.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
        open.nFileIndexHigh == named.nFileIndexHigh && open.nFileIndexLow == named.nFileIndexLow;
    CloseHandle(handle);
    return same;
}

bool OutputFolder::Rename(const wxString& from, const wxString& to, wxString& reason)
{
    // ReplaceFileWith takes the file to be replaced first and its replacement second, the reverse
    // of this method's order.
    return ReplaceFileWith(wxFileName(m_path, to).GetFullPath(),
                           wxFileName(m_path, from).GetFullPath(), reason);
}

void OutputFolder::Remove(const wxString& name)
{
    // The result is not looked at, so a file that cannot be deleted goes unreported.
    DeleteFileW(wxFileName(m_path, name).GetFullPath().wc_str());
}
