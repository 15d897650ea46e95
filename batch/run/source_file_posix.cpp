#include "batch/run/source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <wx/intl.h>
#include <wx/log.h>

namespace {

// Why a file of this kind is not read.
wxString NotRegular(mode_t mode)
{
    if (S_ISFIFO(mode))
        return _("it is a named pipe, not a regular file");
    if (S_ISDIR(mode))
        return _("it is a folder, not a regular file");
    return _("it is a device or socket, not a regular file");
}

}  // namespace

std::FILE* OpenSourceFile(const wxString& path, wxString& reason)
{
    // Without O_NONBLOCK, opening a named pipe waits for a writer, for ever.
    const int descriptor = open(path.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        reason = wxString::Format("%s (%s)", _("it could not be opened"), wxSysErrorMsgStr(errno));
        return nullptr;
    }
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        reason = NotRegular(status.st_mode);
        close(descriptor);
        return nullptr;
    }
    // A regular file never blocks; reads go on as usual.
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    std::FILE* stream = fdopen(descriptor, "rb");
    if (!stream) {
        reason = wxString::Format("%s (%s)", _("it could not be opened"), wxSysErrorMsgStr(errno));
        close(descriptor);
    }
    return stream;
}
