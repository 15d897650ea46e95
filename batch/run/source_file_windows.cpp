/*
 * Opens the path with CreateFileW, makes sure from the open handle that it is a disk file and no
 * folder, then wraps the handle in a C descriptor and the descriptor in a stream. Each layer takes
 * over the one below it, so a failure closes only the outermost layer made so far, and the
 * caller's fclose releases them all.
 */
#include "batch/run/source_file.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <wx/intl.h>
#include <wx/log.h>

std::FILE* OpenSourceFile(const wxString& path, wxString& reason)
{
    // Opened as other programs would share it; a pipe, a console or a
    // device is told by the opened handle's type.
    const HANDLE handle =
        CreateFileW(path.wc_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        reason = wxString::Format("%s (%s)", _("it could not be opened"),
                                  wxSysErrorMsgStr(GetLastError()));
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        reason = GetFileType(handle) == FILE_TYPE_PIPE
                     ? _("it is a named pipe, not a regular file")
                     : _("it is a device or socket, not a regular file");
        CloseHandle(handle);
        return nullptr;
    }
    // On success the descriptor owns the handle: from here _close alone releases both, and a
    // CloseHandle as well would close it twice.
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        reason = _("it could not be opened");
        return nullptr;
    }
    std::FILE* stream = _fdopen(descriptor, "rb");
    if (!stream) {
        _close(descriptor);
        reason = _("it could not be opened");
    }
    return stream;
}
