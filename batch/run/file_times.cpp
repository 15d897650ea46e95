/*
 * Reads and sets a file's dates through the system's own calls, with one version for Windows and
 * one for POSIX systems. Both convert to and from nanoseconds since 1970, so callers handle a
 * single unit. Only the Windows version fills in and applies a creation time.
 */
#include "batch/run/file_times.h"

#include <wx/log.h>

#ifdef __WINDOWS__
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#endif

#ifdef __WINDOWS__

namespace {

// FILETIME counts 100 ns from 1601; these count nanoseconds from 1970.
constexpr long long kTicksTo1970 = 116444736000000000LL;

// The two 32-bit halves are joined into one tick count before the shift to 1970. For example,
// 116444736010000000 ticks are 10000000 past 1970, which times 100 is 1000000000 ns, or one
// second.
long long NsOf(const FILETIME& time)
{
    const long long ticks =
        (static_cast<long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return (ticks - kTicksTo1970) * 100;
}

// The reverse of NsOf. What is finer than 100 ns is dropped: 1000000250 ns becomes 10000002 ticks
// after 1970.
FILETIME FileTimeOf(long long ns)
{
    const unsigned long long ticks = static_cast<unsigned long long>(ns / 100 + kTicksTo1970);
    return {static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

// Opened only for its attributes, shared with every other user of the file.
HANDLE OpenForTimes(const wxString& path, DWORD access)
{
    // OPEN_EXISTING never creates a file, and the backup flag lets a folder be opened too.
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
    // The error is fetched before CloseHandle, which could overwrite it.
    if (!read)
        reason = wxSysErrorMsgStr(GetLastError());
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    if (read)
        times = {NsOf(modified), NsOf(created)};
    return read;
}

bool WriteFileTimes(const wxString& path, const FileTimes& times, wxString& reason)
{
    const HANDLE file = OpenForTimes(path, FILE_WRITE_ATTRIBUTES);
    const FILETIME modified = FileTimeOf(times.modifiedNs);
    // The fallback only gives the variable a value; without a creation time, SetFileTime gets a
    // null pointer and leaves the file's own as it is.
    const FILETIME created = FileTimeOf(times.createdNs.value_or(times.modifiedNs));
    const bool written = file != INVALID_HANDLE_VALUE &&
                         SetFileTime(file, times.createdNs ? &created : nullptr, nullptr, &modified);
    if (!written)
        reason = wxSysErrorMsgStr(GetLastError());
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return written;
}

#else

bool ReadFileTimes(const wxString& path, FileTimes& times, wxString& reason)
{
    struct stat status;
    if (stat(path.fn_str(), &status) != 0) {
        reason = wxSysErrorMsgStr(errno);
        return false;
    }
    // No creation time is given here, so createdNs stays empty.
    times = {static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec,
             std::nullopt};
    return true;
}

bool WriteFileTimes(const wxString& path, const FileTimes& times, wxString& reason)
{
    // Rounded down to the second, so that a time before 1970 has its
    // nanoseconds counted forwards too.
    long long seconds = times.modifiedNs / 1000000000LL;
    // Division truncates towards zero, so -1 ns gives 0 seconds with remainder -1; stepping back
    // to second -1 leaves 999999999 ns, within the range utimensat accepts.
    if (times.modifiedNs % 1000000000LL < 0)
        --seconds;
    // The time it was last read is left as it is.
    const struct timespec both[2] = {
        {0, UTIME_OMIT},
        {static_cast<time_t>(seconds), static_cast<long>(times.modifiedNs - seconds * 1000000000LL)}};
    if (utimensat(AT_FDCWD, path.fn_str(), both, 0) != 0) {
        reason = wxSysErrorMsgStr(errno);
        return false;
    }
    return true;
}

#endif
