// The hand-over's socket met by processes that do not play by its rules: a
// sender that trickles, one that announces too much, one of another user,
// and a holder of another user. None may hold the window's start, nor get
// a path, nor keep this user's own starts from getting through.

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <wx/utils.h>

#include "app/instance_link.h"
#include "app/instance_message.h"
#include "tests/support/test_images.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string Bytes(const wxString& text)
{
    return std::string(text.fn_str());
}

// A runtime folder of the test's own, closed to others, and the place in it.
class PrivatePlace {
public:
    PrivatePlace()
    {
        chmod(m_folder.Path().fn_str(), 0700);
        wxSetEnv("XDG_RUNTIME_DIR", m_folder.Path());
        m_place = FindInstancePlace().place + wxString::Format("-hostile-%lu", wxGetProcessId());
    }
    const wxString& Place() const { return m_place; }
    std::string Socket() const { return Bytes(m_place) + ".socket"; }
    const wxString& Folder() const { return m_folder.Path(); }

private:
    TempDir m_folder;
    wxString m_place;
};

sockaddr_un AddressOf(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

// A raw connection to the holder, talking as the test says.
int Connect(const std::string& socketPath)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = AddressOf(socketPath);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Whether the other end has closed the connection within `ms`.
bool ClosedWithin(int fd, int ms)
{
    pollfd wait{fd, POLLIN, 0};
    char byte;
    return poll(&wait, 1, ms) == 1 && recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
}

// The holder receiving on a thread of its own, as the window does.
class Holder {
public:
    explicit Holder(const wxString& place) : m_endpoint(ClaimInstanceEndpoint(place))
    {
        if (m_endpoint)
            m_thread = std::thread([this] { m_received = m_endpoint->Receive(m_message); });
    }
    ~Holder()
    {
        if (m_thread.joinable()) {
            m_endpoint->Close();
            m_thread.join();
        }
    }
    bool Claimed() const { return m_endpoint != nullptr; }
    // The first message it took, once it took one.
    std::string Taken()
    {
        m_thread.join();
        return m_received ? m_message : std::string("(nothing)");
    }

private:
    std::unique_ptr<InstanceEndpoint> m_endpoint;
    std::string m_message;
    bool m_received = false;
    std::thread m_thread;
};

// A sender of a byte every 250 ms, well within the old limit per read, is
// cut off at the message's deadline, long before its 24 bytes are in; the
// user's own start then gets through.
TEST(HostilePeer, ASlowSenderIsCutOffAtTheMessagesDeadline)
{
    const PrivatePlace place;
    Holder holder(place.Place());
    ASSERT_TRUE(holder.Claimed());
    const std::string slow = FramedMessage(EncodePaths({"/slow/sender.jpg"}) + "xxxxxx");
    const int fd = Connect(place.Socket());
    ASSERT_GE(fd, 0);
    const Clock::time_point start = Clock::now();
    bool cutOff = false;
    for (char byte : slow) {
        if (send(fd, &byte, 1, MSG_NOSIGNAL) != 1 || ClosedWithin(fd, 250)) {
            cutOff = true;
            break;
        }
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    close(fd);
    EXPECT_TRUE(cutOff) << "the whole message trickled in";
    EXPECT_LT(took.count(), kMessagePatienceMs + 1000);
    EXPECT_EQ(SendToInstance(place.Place(), EncodePaths({"/mine.jpg"})), HandOver::Taken);
    EXPECT_EQ(holder.Taken(), EncodePaths({"/mine.jpg"}));
}

// Announcing more than a list of paths can be, or more paths than a command
// line holds, gets no receipt; the holder goes on with the next sender.
TEST(HostilePeer, AnOversizedMessageIsRefusedAtOnce)
{
    struct Oversized {
        const char* what;
        std::string bytes;  // as sent
    };
    const std::string header = {0x02, 0x00, 0x00, 0x00};  // 32 MiB to come
    const Oversized rows[] = {
        {"a length of 32 MiB", header + "/a.jpg"},
        {"a length of 4 GiB", std::string(4, '\xff') + "/a.jpg"},
        {"more paths than a message may hold", FramedMessage(std::string(kMostPaths + 1, '\0'))},
    };
    for (const Oversized& row : rows) {
        SCOPED_TRACE(row.what);
        const PrivatePlace place;
        Holder holder(place.Place());
        ASSERT_TRUE(holder.Claimed());
        const int fd = Connect(place.Socket());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(send(fd, row.bytes.data(), row.bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(row.bytes.size()));
        EXPECT_TRUE(ClosedWithin(fd, 1000)) << "still waiting for the rest, or answered";
        close(fd);
        EXPECT_EQ(SendToInstance(place.Place(), EncodePaths({"/mine.jpg"})), HandOver::Taken);
        EXPECT_EQ(holder.Taken(), EncodePaths({"/mine.jpg"}));
    }
}

// A list of paths a file manager can give goes over whole, quickly.
TEST(HostilePeer, TenThousandPathsGoOverInOneMessage)
{
    const PrivatePlace place;
    Holder holder(place.Place());
    ASSERT_TRUE(holder.Claimed());
    std::vector<std::string> paths;
    for (int i = 0; i < 10000; ++i)
        paths.push_back("/nowhere/missing-" + std::to_string(i) + ".jpg");
    EXPECT_EQ(SendToInstance(place.Place(), EncodePaths(paths)), HandOver::Taken);
    EXPECT_EQ(DecodePaths(holder.Taken()), paths);
}

// Runs `act` in a child process as the user nobody (the test runs as root
// on a throwaway machine); its exit status, or -1.
int AsAnotherUser(const std::function<int()>& act)
{
    const passwd* nobody = getpwnam("nobody");
    if (!nobody)
        return -1;
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const pid_t pid = fork();
    if (pid == 0) {
        if (setresgid(gid, gid, gid) != 0 || setresuid(uid, uid, uid) != 0)
            _exit(100);
        _exit(act());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

#define REQUIRE_ROOT()                                                                   \
    if (geteuid() != 0)                                                                  \
    GTEST_SKIP() << "needs root, to make a process of another user (as CI runs the tests)"

// Another user who can reach the socket (here opened to everyone, as a
// shared runtime folder would leave it) sends paths: none arrive, and it
// gets no receipt.
TEST(HostilePeer, ASenderOfAnotherUserIsRefused)
{
    REQUIRE_ROOT();
    const PrivatePlace place;
    Holder holder(place.Place());
    ASSERT_TRUE(holder.Claimed());
    chmod(place.Folder().fn_str(), 0711);
    chmod(place.Socket().c_str(), 0777);
    const std::string socketPath = place.Socket();
    const std::string framed = FramedMessage(EncodePaths({"/stranger.jpg"}));
    const int answered = AsAnotherUser([&] {
        const int fd = Connect(socketPath);
        if (fd < 0)
            return 2;
        char receipt[sizeof kReceipt] = {};
        send(fd, framed.data(), framed.size(), MSG_NOSIGNAL);
        pollfd wait{fd, POLLIN, 0};
        return poll(&wait, 1, 3000) == 1 && recv(fd, receipt, sizeof receipt, 0) > 0 ? 1 : 0;
    });
    EXPECT_EQ(answered, 0) << "1: the stranger got a receipt; 2: it could not connect";
    EXPECT_EQ(SendToInstance(place.Place(), EncodePaths({"/mine.jpg"})), HandOver::Taken);
    EXPECT_EQ(holder.Taken(), EncodePaths({"/mine.jpg"}));
}

// Another user holds the place (its socket, its lock): a start tells it
// nothing and knows why.
TEST(HostilePeer, AHolderOfAnotherUserIsToldNothing)
{
    REQUIRE_ROOT();
    const PrivatePlace place;
    const std::string socketPath = place.Socket();
    const std::string lockPath = Bytes(place.Place()) + ".lock";
    int report[2];
    int ready[2];
    ASSERT_EQ(pipe(report), 0);
    ASSERT_EQ(pipe(ready), 0);
    const pid_t stranger = fork();
    if (stranger == 0) {
        // Bound by root in the folder, then listening as nobody: the
        // listener's credentials are those of listen().
        const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = AddressOf(socketPath);
        const passwd* nobody = getpwnam("nobody");
        if (lock < 0 || flock(lock, LOCK_EX) != 0 || !nobody ||
            bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) != 0 ||
            setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) != 0 || listen(fd, 4) != 0)
            _exit(1);
        (void)!write(ready[1], "l", 1);
        pollfd incoming{fd, POLLIN, 0};
        if (poll(&incoming, 1, 5000) != 1)
            _exit(1);
        const int peer = accept(fd, nullptr, nullptr);
        char buffer[256];
        pollfd wait{peer, POLLIN, 0};
        const ssize_t got = poll(&wait, 1, 3000) == 1 ? recv(peer, buffer, sizeof buffer, 0) : 0;
        const char heard = got > 0 ? 'y' : 'n';
        (void)!write(report[1], &heard, 1);
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the stranger could not listen";
    EXPECT_FALSE(ClaimInstanceEndpoint(place.Place()));
    EXPECT_EQ(SendToInstance(place.Place(), EncodePaths({"/mine.jpg"})), HandOver::Stranger);
    ASSERT_EQ(read(report[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'n') << "the stranger heard the paths";
    waitpid(stranger, nullptr, 0);
    for (int fd : {report[0], report[1], ready[0], ready[1]})
        close(fd);
}

// The session's runtime folder is used only when it is this user's own and
// closed to others; otherwise the user's private folder in /tmp.
TEST(InstancePlace, OnlyAPrivateRuntimeFolderIsUsed)
{
    struct Runtime {
        const char* what;
        mode_t mode;
        bool givenToNobody;
        bool throughLink;
        bool used;
    };
    const Runtime rows[] = {
        {"mode 0700, the user's own", 0700, false, false, true},
        {"writable by everyone", 0777, false, false, false},
        {"readable by the group", 0750, false, false, false},
        {"a link to a private folder", 0700, false, true, false},
        {"another user's", 0700, true, false, false},
    };
    for (const Runtime& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.givenToNobody && geteuid() != 0)
            continue;
        const TempDir dir;
        const wxString folder = dir.MakeSubdir("runtime");
        ASSERT_EQ(chmod(folder.fn_str(), row.mode), 0);
        if (row.givenToNobody) {
            ASSERT_EQ(chown(folder.fn_str(), getpwnam("nobody")->pw_uid, -1), 0);
        }
        const wxString given = row.throughLink ? dir.File("link") : folder;
        if (row.throughLink) {
            ASSERT_EQ(symlink(folder.fn_str(), given.fn_str()), 0);
        }
        wxSetEnv("XDG_RUNTIME_DIR", given);
        const InstancePlace found = FindInstancePlace();
        EXPECT_EQ(found.place.StartsWith(given + "/"), row.used) << found.place;
        if (!row.used) {
            EXPECT_TRUE(found.place.StartsWith(wxString::Format("/tmp/toskavel-%d/", getuid())))
                << found.place;
        }
        EXPECT_TRUE(found.unsafeFolder.empty());
    }
}

}  // namespace
