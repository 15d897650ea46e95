/*
 * Makes places that refuse writes, and takes the protection away through destructors. Each
 * constructor picks its means by the effective user: root gets a tmpfs mount or the immutable
 * attribute, others changed permission bits. A failure is kept as text, and an empty text means
 * ready, so the destructors can tell whether there is a mount or attribute to remove.
 */
#include "tests/support/protected_places.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>


namespace {

wxString LastSystemError(const wxString& what)
{
    // Reads errno as the last failed call left it, so it must run before another system call can
    // change it.
    return what + ": " + std::strerror(errno);
}

bool IsRoot()
{
    return geteuid() == 0;
}

std::string Native(const wxString& path)
{
    return std::string(path.fn_str());
}

wxString Mount(const wxString& folder, unsigned long bytes, bool readOnly)
{
    // An empty result means mounted; otherwise the text says why not.
    if (!IsRoot())
        return "mounting a small filesystem needs root";
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (mount("tmpfs", Native(folder).c_str(), "tmpfs", readOnly ? MS_RDONLY : 0,
              options.c_str()) != 0)
        return LastSystemError("mount of a tmpfs refused here");
    return wxString();
}

bool SetImmutable(const wxString& path, bool on)
{
    const int fd = open(Native(path).c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    // The present flags are read first and only the immutable bit is changed, so the file's other
    // attributes survive. If reading fails, the short circuit below keeps the unread flags from
    // being written.
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
}

}  // namespace

TinyFilesystem::TinyFilesystem(const wxString& folder, unsigned long bytes, bool readOnly)
    : m_folder(folder), m_whyNot(Mount(folder, bytes, readOnly))
{
}

TinyFilesystem::~TinyFilesystem()
{
    // A failed mount must not be undone, as that could detach something else mounted there.
    // MNT_DETACH takes the folder out of the tree even while files in it are open.
    if (Ready())
        umount2(Native(m_folder).c_str(), MNT_DETACH);
}

ReadOnlyFile::ReadOnlyFile(const wxString& path) : m_path(path)
{
    if (IsRoot()) {
        m_immutable = SetImmutable(path, true);
        if (!m_immutable)
            m_whyNot = LastSystemError("the file system here has no immutable files");
    } else if (chmod(Native(path).c_str(), 0444) != 0) {
        m_whyNot = LastSystemError("chmod");
    }
}

ReadOnlyFile::~ReadOnlyFile()
{
    // An immutable file cannot be deleted even by root, so the attribute has to go before the
    // test's folder is removed.
    if (m_immutable)
        SetImmutable(m_path, false);
}

ReadOnlyFolder::ReadOnlyFolder(const wxString& folder) : m_folder(folder)
{
    if (IsRoot()) {
        m_whyNot = Mount(folder, 64 * 1024, true);
        m_mounted = m_whyNot.empty();
    } else if (chmod(Native(folder).c_str(), 0555) != 0) {
        m_whyNot = LastSystemError("chmod");
    }
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // Root's mount is taken off and uncovers the folder as it was; for others the owner's write
    // permission returns, without which its entries could not be deleted.
    if (m_mounted)
        umount2(Native(m_folder).c_str(), MNT_DETACH);
    else if (Ready())
        chmod(Native(m_folder).c_str(), 0755);
}
