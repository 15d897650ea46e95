/*
 * On POSIX systems a folder is held open by descriptor, and file names are looked up relative to
 * it. Open has to succeed first; creating, checking, renaming and removing then reach the same
 * folder even if its path is later renamed or replaced. Dates and streams work on a file's own
 * descriptor and need no folder. The destructor closes the folder's descriptor only, so files that
 * were created stay the caller's to close.
 */
#include "batch/run/output_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <wx/intl.h>
#include <wx/log.h>

OutputFolder::~OutputFolder()
{
    if (m_descriptor >= 0)
        close(m_descriptor);
}

bool OutputFolder::Open(const wxString& folder, bool linkAllowed, wxString& reason)
{
    m_path = folder;
    m_descriptor = open(folder.fn_str(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC | (linkAllowed ? 0 : O_NOFOLLOW));
    if (m_descriptor >= 0)
        return true;
    // Kept at once, since the lstat below may overwrite errno before the message is built.
    const int error = errno;
    struct stat status;
    // The failure is already decided; lstat looks at the link itself and only picks the wording.
    if (lstat(folder.fn_str(), &status) == 0 && S_ISLNK(status.st_mode))
        reason = wxString::Format(_("the folder \"%s\" is a symbolic link, which is not followed"),
                                  folder);
    else
        reason = wxString::Format(_("no new file can be created in \"%s\""), folder) + " (" +
                 wxSysErrorMsgStr(error) + ")";
    return false;
}

int OutputFolder::CreateNew(const wxString& name, bool& taken)
{
    // With the permissions the user's umask allows.
    const int descriptor = openat(m_descriptor, name.fn_str(),
                                  O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // errno means something only after a failure, hence the order of the test. O_EXCL reports a
    // symbolic link of that name as EEXIST too, even a dangling one.
    taken = descriptor < 0 && errno == EEXIST;
    return descriptor;
}

bool OutputFolder::SetTimes(int descriptor, const FileTimes& times, wxString& reason)
{
    // Rounded down to the second, so that a time before 1970 has its
    // nanoseconds counted forwards too.
    long long seconds = times.modifiedNs / 1000000000LL;
    if (times.modifiedNs % 1000000000LL < 0)
        --seconds;
    // The time it was last read is left as it is.
    const struct timespec both[2] = {
        {0, UTIME_OMIT},
        {static_cast<time_t>(seconds), static_cast<long>(times.modifiedNs - seconds * 1000000000LL)}};
    if (futimens(descriptor, both) == 0)
        return true;
    reason = wxSysErrorMsgStr(errno);
    return false;
}

std::FILE* OutputFolder::StreamOf(int descriptor)
{
    // fclose on the stream closes the duplicate and leaves the caller's descriptor open. Both
    // share one file position, so a seek on either moves the other.
    const int second = dup(descriptor);
    std::FILE* stream = second >= 0 ? fdopen(second, "r+b") : nullptr;
    if (!stream && second >= 0)
        close(second);
    return stream;
}

bool OutputFolder::StillHolds(const wxString& name, int descriptor) const
{
    struct stat named, open;
    // Device and inode together identify a file. A link put under the name is compared as itself,
    // not as its target, and a missing name counts as no match.
    return fstatat(m_descriptor, name.fn_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           fstat(descriptor, &open) == 0 && named.st_dev == open.st_dev &&
           named.st_ino == open.st_ino;
}

bool OutputFolder::Rename(const wxString& from, const wxString& to, wxString& reason)
{
    if (renameat(m_descriptor, from.fn_str(), m_descriptor, to.fn_str()) == 0)
        return true;
    reason = wxSysErrorMsgStr(errno);
    return false;
}

void OutputFolder::Remove(const wxString& name)
{
    unlinkat(m_descriptor, name.fn_str(), 0);
}
