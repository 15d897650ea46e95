#include "app/instance_link.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "app/instance_message.h"

namespace {

// A descriptor closed with its owner.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    // The source is left with -1, so its destructor closes nothing and the descriptor has one
    // owner.
    Descriptor(Descriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Descriptor& operator=(Descriptor&&) = delete;
    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Converted from the string's wide characters, not through fn_str(), which
// keeps its result in the string itself and so races when threads share
// one place's name.
std::string Bytes(const wxString& path)
{
    const wxCharBuffer bytes = wxConvFileName->cWC2MB(path.wc_str());
    return bytes.data() ? std::string(bytes.data()) : std::string();
}

// Whether only this user can use the folder at `path`: a folder itself (not
// a link to one), the user's own, closed to everyone else.
bool IsPrivateFolder(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

// The display's name as a file name: ":0" gives "0".
std::string DisplayPart()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        display = std::getenv("WAYLAND_DISPLAY");
    std::string part;
    // Leading colons are dropped and other unusual characters become underscores, so
    // "localhost:10.0" gives "localhost_10.0" and a slash cannot add a folder level. With neither
    // variable set the part is empty.
    for (const char* c = display ? display : ""; *c; ++c) {
        if (*c == ':' && part.empty())
            continue;
        part += std::isalnum(static_cast<unsigned char>(*c)) || *c == '.' || *c == '-' ? *c : '_';
    }
    return part;
}

bool SocketAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The path needs room for its closing NUL: with a sun_path of 108 bytes, 107 characters fit
    // and 108 are refused.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Whether the process at the other end of `fd` (the one that connected, or
// the one listening) runs as this user.
bool PeerIsThisUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == geteuid();
}

using Clock = std::chrono::steady_clock;

// One message's time, shared by all its reads and writes, so that a peer
// trickling a byte at a time cannot stretch it. `wake`, when not -1, is
// a descriptor whose readiness ends the wait at once.
class Deadline {
public:
    explicit Deadline(int wake = -1)
        : m_end(Clock::now() + std::chrono::milliseconds(kMessagePatienceMs)), m_wake(wake)
    {
    }

    // Waits until `fd` is ready for `events`; false once the time is up or
    // the wait was woken.
    bool Await(int fd, short events) const
    {
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(m_end - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd waits[] = {{fd, events, 0}, {m_wake, POLLIN, 0}};
            const int ready = poll(waits, m_wake >= 0 ? 2 : 1, static_cast<int>(left.count()) + 1);
            if (ready < 0 && errno == EINTR)
                continue;
            return ready > 0 && (m_wake < 0 || waits[1].revents == 0);
        }
    }

private:
    Clock::time_point m_end;
    int m_wake;
};

bool WriteAll(int fd, const std::string& bytes, const Deadline& deadline)
{
    for (size_t done = 0; done < bytes.size();) {
        if (!deadline.Await(fd, POLLOUT))
            return false;
        const ssize_t n =
            send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ReadExactly(int fd, char* buffer, size_t size, const Deadline& deadline)
{
    for (size_t done = 0; done < size;) {
        if (!deadline.Await(fd, POLLIN))
            return false;
        const ssize_t n = recv(fd, buffer + done, size - done, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ReadMessage(int fd, std::string& message, const Deadline& deadline)
{
    char header[kMessageHeaderSize];
    if (!ReadExactly(fd, header, sizeof header, deadline))
        return false;
    size_t size = 0;
    if (!ReadMessageSize(header, size))
        return false;
    message.assign(size, '\0');
    return ReadExactly(fd, message.data(), size, deadline) && IsAcceptedMessage(message);
}

class SocketEndpoint : public InstanceEndpoint {
public:
    SocketEndpoint(Descriptor lock, Descriptor listener, std::string socketPath)
        : m_lock(std::move(lock)), m_listener(std::move(listener)), m_socketPath(std::move(socketPath))
    {
        if (pipe2(m_wake, O_CLOEXEC) != 0)
            m_wake[0] = m_wake[1] = -1;
    }

    ~SocketEndpoint() override
    {
        // Still holding the lock, so the socket is ours to remove.
        unlink(m_socketPath.c_str());
        for (int fd : m_wake)
            if (fd >= 0)
                close(fd);
    }

    bool Receive(std::string& message) override
    {
        for (;;) {
            pollfd waits[] = {{m_listener.Get(), POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            if (poll(waits, m_wake[0] >= 0 ? 2 : 1, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            if (waits[1].revents != 0)
                return false;
            const Descriptor peer(accept4(m_listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!peer.Valid() || !PeerIsThisUser(peer.Get()))
                continue;
            const Deadline deadline(m_wake[0]);
            if (ReadMessage(peer.Get(), message, deadline) &&
                WriteAll(peer.Get(), kReceipt, deadline))
                return true;
        }
    }

    void Close() override
    {
        // The byte is left unread, so the pipe stays readable and later Receive() calls return
        // false too.
        if (m_wake[1] >= 0 && write(m_wake[1], "x", 1) < 0)
            shutdown(m_listener.Get(), SHUT_RDWR);
    }

private:
    // Declared first and so destroyed last: the listener is closed before another process can take
    // the lock.
    Descriptor m_lock;
    Descriptor m_listener;
    std::string m_socketPath;
    int m_wake[2] = {-1, -1};
};

}  // namespace

// The session's runtime folder is only used when no one else can write to
// it (it may point at /tmp, or belong to the user one came from through su).
// The folder of one's own in /tmp cannot be swapped once made, /tmp being
// sticky; one someone else made first is refused.
InstancePlace FindInstancePlace()
{
    InstancePlace found;
    std::string folder;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && *runtime == '/' && IsPrivateFolder(runtime)) {
        folder = runtime;
    } else {
        folder = "/tmp/toskavel-" + std::to_string(getuid());
        mkdir(folder.c_str(), 0700);
        if (!IsPrivateFolder(folder)) {
            found.unsafeFolder = wxString(folder.c_str(), *wxConvFileName);
            return found;
        }
    }
    found.place = wxString((folder + "/toskavel-" + DisplayPart()).c_str(), *wxConvFileName);
    return found;
}

// The lock, taken with flock(), goes with the process that holds it,
// however it ends; the files it leaves behind are reused.
std::unique_ptr<InstanceEndpoint> ClaimInstanceEndpoint(const wxString& place)
{
    const std::string base = Bytes(place);
    sockaddr_un address;
    if (base.empty() || !SocketAddress(base + ".socket", address))
        return nullptr;
    Descriptor lock(
        open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock.Valid() || flock(lock.Get(), LOCK_EX | LOCK_NB) != 0)
        return nullptr;
    unlink(address.sun_path);
    Descriptor listener(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!listener.Valid() ||
        bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener.Get(), SOMAXCONN) != 0)
        return nullptr;
    return std::make_unique<SocketEndpoint>(std::move(lock), std::move(listener),
                                            address.sun_path);
}

HandOver SendToInstance(const wxString& place, const std::string& message)
{
    sockaddr_un address;
    const std::string base = Bytes(place);
    if (base.empty() || !SocketAddress(base + ".socket", address))
        return HandOver::NoAnswer;
    const Descriptor peer(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!peer.Valid() ||
        connect(peer.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return HandOver::NoAnswer;
    if (!PeerIsThisUser(peer.Get()))
        return HandOver::Stranger;
    const Deadline deadline;
    char receipt[sizeof kReceipt - 1];
    return WriteAll(peer.Get(), FramedMessage(message), deadline) &&
                   ReadExactly(peer.Get(), receipt, sizeof receipt, deadline) &&
                   std::memcmp(receipt, kReceipt, sizeof receipt) == 0
               ? HandOver::Taken
               : HandOver::NoAnswer;
}

std::vector<std::string> ArgumentsAsBytes(int argc, char** argv)
{
    std::string folder;
    // Given a null buffer, getcwd() allocates one, which the caller frees. If it fails, `folder`
    // stays empty and arguments pass unchanged.
    if (char* cwd = getcwd(nullptr, 0)) {
        folder = cwd;
        std::free(cwd);
    }
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        arguments.push_back(argument.empty() || argument[0] == '/' || folder.empty()
                                ? argument
                                : folder + "/" + argument);
    }
    return arguments;
}

wxString PathFromBytes(const std::string& bytes)
{
    return wxString(bytes.c_str(), *wxConvFileName);
}
