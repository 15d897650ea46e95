// The real window program, started several times as a file manager and a
// terminal start it, on the test's display: one window must come of it.

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include "tests/support/test_images.h"

// Last: its macros (None, Bool) would clash with the names above.
#include <X11/Xlib.h>

namespace {

// Xvfb starts afresh whenever its last client leaves, and a program that
// connects meanwhile finds no display and aborts. Between two cases no
// window may be left, so the tests hold a connection of their own.
class DisplayKeptOpen : public testing::Environment {
public:
    void SetUp() override { m_display = XOpenDisplay(nullptr); }
    void TearDown() override
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

private:
    Display* m_display = nullptr;
};

const testing::Environment* const kDisplayKeptOpen =
    testing::AddGlobalTestEnvironment(new DisplayKeptOpen);

// Starts of the program with a runtime folder and a home of their own, so
// that they meet only each other (not the user's window, nor another
// test's) and keep no settings of the user's.
class ProgramStarts {
public:
    // Ends every start still going, and waits for its window to go, so that
    // the next case counts only its own.
    ~ProgramStarts()
    {
        for (pid_t pid : m_background)
            Kill(pid, SIGKILL);
        WaitUntilNoWindow();
    }

    // In the background, as a file manager starts it; returns its process.
    // Its standard error goes to `errors` when one is named.
    pid_t Start(const std::vector<std::string>& args, const char* errors = nullptr)
    {
        const pid_t pid = fork();
        if (pid == 0) {
            if (errors && !freopen(errors, "w", stderr))
                _exit(126);
            chmod(m_runtime.Path().utf8_str(), 0700);
            setenv("XDG_RUNTIME_DIR", m_runtime.Path().utf8_str(), 1);
            setenv("HOME", m_home.Path().utf8_str(), 1);
            setenv("XDG_CONFIG_HOME", m_home.Path().utf8_str(), 1);
            std::vector<char*> argv{const_cast<char*>(TOSKAVEL_PATH)};
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(TOSKAVEL_PATH, argv.data());
            _exit(127);
        }
        m_background.push_back(pid);
        return pid;
    }

    // The exit status of a start, or -1 if it has not ended within `seconds`.
    static int WaitForEnd(pid_t pid, int seconds)
    {
        for (int i = 0; i < seconds * 20; ++i) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            usleep(50000);
        }
        return -1;
    }

    static bool Running(pid_t pid)
    {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) == 0;
    }

    static void Kill(pid_t pid, int signal)
    {
        if (kill(pid, signal) == 0)
            waitpid(pid, nullptr, 0);
    }

    // The program's windows shown on the display.
    static int ShownWindows()
    {
        FILE* search = popen("xdotool search --onlyvisible --name '^Toskavel$' 2>/dev/null", "r");
        if (!search)
            return -1;
        int count = 0;
        char line[64];
        while (fgets(line, sizeof line, search))
            ++count;
        pclose(search);
        return count;
    }

    static void WaitUntilNoWindow()
    {
        for (int i = 0; i < 200 && ShownWindows() > 0; ++i)
            usleep(50000);
    }

    // Waits until `count` windows are shown, then a little longer, in which
    // a late one would show up.
    static int WindowsAfterStarting(int count)
    {
        for (int i = 0; i < 400 && ShownWindows() < count; ++i)
            usleep(50000);
        usleep(1500000);
        return ShownWindows();
    }

    // Settings the window starts with, as if the user had left them so.
    void Remember(const std::string& settings)
    {
        WriteBytes(m_home.File("toskavel.conf"), settings);
    }

    // Clicks the start button of the one window shown.
    static bool ClickStart()
    {
        // The button at the window's bottom right, above the status bar.
        return std::system("eval $(xdotool getwindowgeometry --shell "
                           "$(xdotool search --onlyvisible --name '^Toskavel$' | head -n 1)) && "
                           "xdotool mousemove $((X + WIDTH - 40)) $((Y + HEIGHT - 48)) click 1") == 0;
    }

    // The runtime folder its starts use, made private as a session's is.
    std::string Runtime() const
    {
        chmod(m_runtime.Path().utf8_str(), 0700);
        return std::string(m_runtime.Path().utf8_str());
    }

private:
    TempDir m_runtime;
    TempDir m_home;
    std::vector<pid_t> m_background;
};

struct LaterStart {
    const char* what;
    std::vector<std::string> first;  // the arguments of the start that opens the window
    std::vector<std::string> later;
};

// The later start ends at once, successfully, and no second window opens.
TEST(SecondStart, HandsItsPathsToTheOpenWindowAndEnds)
{
    const LaterStart rows[] = {
        {"a file, then another", {"/tmp/a.jpg"}, {"/tmp/b.jpg"}},
        {"a folder, then two files", {"/tmp"}, {"/tmp/a.jpg", "/tmp/b.jpg"}},
        {"nothing, then a relative path", {}, {"photo.jpg"}},
        {"a file, then nothing (to the front only)", {"/tmp/a.jpg"}, {}},
    };
    for (const LaterStart& row : rows) {
        SCOPED_TRACE(row.what);
        ProgramStarts starts;
        const pid_t first = starts.Start(row.first);
        ASSERT_EQ(ProgramStarts::WindowsAfterStarting(1), 1);
        const pid_t later = starts.Start(row.later);
        EXPECT_EQ(ProgramStarts::WaitForEnd(later, 10), 0);
        EXPECT_EQ(ProgramStarts::WindowsAfterStarting(1), 1);
        EXPECT_TRUE(ProgramStarts::Running(first));
    }
}

// A file manager starts one process per selected file, all at once: one
// window holds all 30, as its run shows, which writes a copy of each next to
// its original.
TEST(SecondStart, ThirtyStartsAtOnceOpenOneWindowHoldingEveryFile)
{
    ProgramStarts starts;
    starts.Remember("Width=50\nHeight=50\nMode=1\nWindowX=0\nWindowY=0\n");
    TempDir photos;
    std::vector<pid_t> pids;
    for (int i = 0; i < 30; ++i) {
        const wxString photo = photos.File(wxString::Format("photo-%02d.jpg", i));
        WriteTestImage(photo, 64, 48, wxBITMAP_TYPE_JPEG);
        pids.push_back(starts.Start({std::string(photo.utf8_str())}));
    }
    ASSERT_EQ(ProgramStarts::WindowsAfterStarting(1), 1);
    int ended = 0;
    for (pid_t pid : pids)
        ended += ProgramStarts::WaitForEnd(pid, 1) == 0;
    EXPECT_EQ(ended, 29) << "every start but the window's ends once it handed over";

    ASSERT_TRUE(ProgramStarts::ClickStart());
    for (int i = 0; i < 600 && photos.Names().size() < 60; ++i)
        usleep(50000);
    for (int i = 0; i < 30; ++i)
        EXPECT_TRUE(wxFileExists(photos.File(wxString::Format("photo-%02d (32x24).jpg", i))))
            << "no copy of photo " << i;
    EXPECT_EQ(photos.Names().size(), 60u);
}

// The copies of the run next to the originals in `folder`.
size_t CopiesIn(const TempDir& folder)
{
    size_t copies = 0;
    for (const wxString& name : folder.Names())
        copies += name.Contains(" (");
    return copies;
}

// A second start during a run: the window keeps its run, and opens the new
// files once it ends (a second run then takes only them).
TEST(SecondStart, DuringARunTheWindowKeepsItAndOpensTheNewFilesAfterwards)
{
    ProgramStarts starts;
    // Enlarged eight times, so that the run outlasts the second start.
    starts.Remember("Width=800\nHeight=800\nMode=1\nWindowX=0\nWindowY=0\n");
    const size_t files = FilesForALongRun();
    TempDir first, later;
    std::vector<std::string> firstFiles;
    for (size_t i = 0; i < files; ++i) {
        const wxString photo = first.File(wxString::Format("big-%03zu.jpg", i));
        WriteTestImage(photo, 400, 300, wxBITMAP_TYPE_JPEG);
        firstFiles.push_back(std::string(photo.utf8_str()));
    }
    for (const char* name : {"a.jpg", "b.jpg"})
        WriteTestImage(later.File(name), 64, 48, wxBITMAP_TYPE_JPEG);

    const pid_t window = starts.Start(firstFiles);
    ASSERT_EQ(ProgramStarts::WindowsAfterStarting(1), 1);
    ASSERT_TRUE(ProgramStarts::ClickStart());
    for (int i = 0; i < 200 && CopiesIn(first) == 0; ++i)
        usleep(20000);
    const pid_t second = starts.Start(
        {std::string(later.File("a.jpg").utf8_str()), std::string(later.File("b.jpg").utf8_str())});
    EXPECT_EQ(ProgramStarts::WaitForEnd(second, 10), 0);
    ASSERT_LT(CopiesIn(first), files) << "the run ended too soon for this test";

    for (int i = 0; i < 1200 && CopiesIn(first) < files; ++i)
        usleep(50000);
    EXPECT_EQ(CopiesIn(first), files) << "the run was not kept to its end";
    usleep(1500000);  // the new files are opened once the run has ended
    ASSERT_TRUE(ProgramStarts::ClickStart());
    for (int i = 0; i < 400 && CopiesIn(later) < 2; ++i)
        usleep(50000);
    EXPECT_TRUE(wxFileExists(later.File("a (512x384).jpg")));
    EXPECT_TRUE(wxFileExists(later.File("b (512x384).jpg")));
    usleep(1000000);
    EXPECT_EQ(CopiesIn(first), files) << "the second run took the first files too";
    EXPECT_TRUE(ProgramStarts::Running(window));
    EXPECT_EQ(ProgramStarts::ShownWindows(), 1);
}

// A window that was killed leaves its lock and socket behind: the next start
// opens a window all the same, and the one after that hands over to it.
TEST(SecondStart, AKilledWindowKeepsNoStartFromOpeningOne)
{
    const int signals[] = {SIGKILL, SIGSEGV};
    for (int signal : signals) {
        SCOPED_TRACE(signal);
        ProgramStarts starts;
        const pid_t crashed = starts.Start({"/tmp/a.jpg"});
        ASSERT_EQ(ProgramStarts::WindowsAfterStarting(1), 1);
        ProgramStarts::Kill(crashed, signal);
        ProgramStarts::WaitUntilNoWindow();

        const pid_t next = starts.Start({"/tmp/b.jpg"});
        EXPECT_EQ(ProgramStarts::WindowsAfterStarting(1), 1);
        EXPECT_TRUE(ProgramStarts::Running(next));
        EXPECT_EQ(ProgramStarts::WaitForEnd(starts.Start({"/tmp/c.jpg"}), 10), 0);
        EXPECT_EQ(ProgramStarts::WindowsAfterStarting(1), 1);
    }
}

// Another user holds the place (the test, as root, binds the socket and
// takes the lock, then listens as nobody): a start tells that process
// nothing, says so on standard error, and opens its own window.
TEST(SecondStart, APlaceHeldByAnotherUserIsSaidAndAWindowOpensAnyway)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to make a process of another user (as CI runs the tests)";
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    ProgramStarts starts;
    std::string display;
    for (const char* c = std::getenv("DISPLAY"); c && *c; ++c)
        if (*c != ':' || !display.empty())
            display += std::isalnum(static_cast<unsigned char>(*c)) || *c == '.' || *c == '-' ? *c
                                                                                           : '_';
    const std::string place = starts.Runtime() + "/toskavel-" + display;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t stranger = fork();
    if (stranger == 0) {
        const int lock = open((place + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, (place + ".socket").c_str(), sizeof address.sun_path - 1);
        if (lock < 0 || flock(lock, LOCK_EX) != 0 ||
            bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) != 0 ||
            setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) != 0 || listen(fd, 4) != 0)
            _exit(1);
        (void)!write(ready[1], "l", 1);
        alarm(30);  // gone by then, should the test end before killing it
        pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the stranger could not listen";
    const TempDir dir;
    const std::string errors = std::string(dir.File("errors").utf8_str());
    const pid_t start = starts.Start({"/tmp/a.jpg"}, errors.c_str());
    EXPECT_EQ(ProgramStarts::WindowsAfterStarting(1), 1);
    EXPECT_TRUE(ProgramStarts::Running(start));
    std::ifstream said(errors);
    const std::string text((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("held by another user; this window stands alone"), std::string::npos)
        << text;
    ProgramStarts::Kill(stranger, SIGKILL);
    close(ready[0]);
    close(ready[1]);
}

}  // namespace
