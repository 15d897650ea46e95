/*
 * Reads a file's dates from the system as nanoseconds since 1970, through a file handle on Windows
 * and through stat elsewhere, setting `times` only on success and `reason` only on failure.
 */
#include "batch/run/file_times.h"

#include <wx/log.h>

#ifdef __WINDOWS__
#include <windows.h>
#else
#include <cerrno>
#include <sys/stat.h>
#endif

#ifdef __WINDOWS__

namespace {

// FILETIME counts 100 ns from 1601; these count nanoseconds from 1970.
constexpr long long kTicksTo1970 = 116444736000000000LL;

long long NsOf(const FILETIME& time)
{
    const long long ticks =
        (static_cast<long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    // One second past 1970 is 116444736010000000 ticks: less the offset that leaves 10000000, and
    // times 100 it is 1000000000 ns.
    return (ticks - kTicksTo1970) * 100;
}

// Opened only for its attributes, shared with every other user of the file.
HANDLE OpenForTimes(const wxString& path, DWORD access)
{
    // The backup flag is what lets CreateFileW open a folder as well as a file.
    return CreateFileW(path.wc_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

bool ReadFileTimes(const wxString& path, FileTimes& times, wxString& reason)
{
    const HANDLE file = OpenForTimes(path, FILE_READ_ATTRIBUTES);
    FILETIME created, modified;
    const bool read = file != INVALID_HANDLE_VALUE &&
                      GetFileTime(file, &created, nullptr, &modified);
    // The error is read before CloseHandle, which may replace the thread's last error.
    if (!read)
        reason = wxSysErrorMsgStr(GetLastError());
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    if (read)
        times = {NsOf(modified), NsOf(created)};
    return read;
}

#else

bool ReadFileTimes(const wxString& path, FileTimes& times, wxString& reason)
{
    struct stat status;
    if (stat(path.fn_str(), &status) != 0) {
        reason = wxSysErrorMsgStr(errno);
        return false;
    }
    // POSIX stat gives no time of creation, so that one stays empty.
    times = {static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec,
             std::nullopt};
    return true;
}

#endif
