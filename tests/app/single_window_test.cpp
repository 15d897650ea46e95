#include <algorithm>
#include <atomic>
#include <mutex>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#ifdef __UNIX__
#include <sys/stat.h>
#endif

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include "app/instance_link.h"
#include "app/instance_message.h"
#include "app/single_window.h"
#include "tests/support/test_images.h"

namespace {

// A place of the test's own, so that no window of the user's (nor another
// test's) answers: the runtime folder is a temporary one, and the name is
// made unique within it (a pipe's name is per machine on Windows).
class OwnPlace {
public:
    OwnPlace()
    {
        static std::atomic<int> made{0};
#ifdef __UNIX__
        // Only a folder closed to others is used.
        chmod(m_folder.Path().fn_str(), 0700);
#endif
        wxSetEnv("XDG_RUNTIME_DIR", m_folder.Path());
        m_place = FindInstancePlace().place +
                  wxString::Format("-test-%lu-%d", wxGetProcessId(), made.fetch_add(1));
    }
    const wxString& Place() const { return m_place; }

private:
    TempDir m_folder;
    wxString m_place;
};

// Waits (a little) until `list`, guarded by `mutex`, has `count` entries:
// a path is confirmed to its sender as it is received, and delivered just
// after.
void WaitForCount(std::mutex& mutex, const std::vector<std::string>& list, size_t count)
{
    for (int i = 0; i < 200; ++i) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (list.size() >= count)
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TEST(InstanceLink, OnlyOneHoldsThePlaceUntilItGivesItUp)
{
    const OwnPlace own;
    std::unique_ptr<InstanceEndpoint> first = ClaimInstanceEndpoint(own.Place());
    ASSERT_TRUE(first);
    EXPECT_FALSE(ClaimInstanceEndpoint(own.Place())) << "a second holder";
    first.reset();
    EXPECT_TRUE(ClaimInstanceEndpoint(own.Place())) << "the place was not given up";
}

TEST(InstanceLink, NothingIsTakenWhereNoOneHolds)
{
    const OwnPlace own;
    EXPECT_EQ(SendToInstance(own.Place(), EncodePaths({"/a.jpg"})), HandOver::NoAnswer);
}

// Odd names go over byte for byte: a newline, blanks, bytes that are not
// UTF-8, and an empty argument.
TEST(InstanceLink, PathsArriveByteForByte)
{
    const std::vector<std::vector<std::string>> lists = {
        {"/photos/beach.jpg"},
        {"/photos/a b/two\nlines.png", "/photos/\xe9t\xe9.jpg", "/photos/\xc3\xa9t\xc3\xa9.jpg"},
        {""},
        {},
    };
    const OwnPlace own;
    std::unique_ptr<InstanceEndpoint> endpoint = ClaimInstanceEndpoint(own.Place());
    ASSERT_TRUE(endpoint);
    for (const std::vector<std::string>& paths : lists) {
        std::string message;
        std::thread receiver([&] { endpoint->Receive(message); });
        EXPECT_EQ(SendToInstance(own.Place(), EncodePaths(paths)), HandOver::Taken);
        receiver.join();
        EXPECT_EQ(DecodePaths(message), paths);
    }
}

TEST(InstanceLink, CloseEndsAWaitingReceive)
{
    const OwnPlace own;
    std::unique_ptr<InstanceEndpoint> endpoint = ClaimInstanceEndpoint(own.Place());
    ASSERT_TRUE(endpoint);
    std::atomic<bool> ended{false};
    std::string message;
    std::thread receiver([&] { ended = !endpoint->Receive(message); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    endpoint->Close();
    receiver.join();
    EXPECT_TRUE(ended);
}

// Many starts at once, as a file manager makes them for a selection: one
// takes the place and receives at once, as the program does; every other
// hands its path to it, and no path is lost, whoever wins.
TEST(SingleWindow, ManyStartsAtOnceMakeOneHolderThatGetsEveryPath)
{
    const OwnPlace own;
    constexpr int kStarts = 30;
    std::mutex mutex;
    std::vector<std::string> arrived;
    std::unique_ptr<PathsReceiver> receiver;
    std::atomic<int> holders{0};
    std::atomic<int> handedOver{0};
    std::vector<std::thread> starts;
    for (int i = 0; i < kStarts; ++i)
        starts.emplace_back([&, i] {
            const std::string path = "/photos/" + std::to_string(i) + ".jpg";
            StartRole role = ClaimOrHandOver(own.Place(), {path}, 5000);
            handedOver += role.handedOver;
            if (!role.endpoint)
                return;
            ++holders;
            {
                std::lock_guard<std::mutex> lock(mutex);
                arrived.push_back(path);
            }
            receiver = std::make_unique<PathsReceiver>(std::move(role.endpoint));
            receiver->DeliverTo([&](std::vector<std::string> paths) {
                std::lock_guard<std::mutex> lock(mutex);
                arrived.insert(arrived.end(), paths.begin(), paths.end());
            });
        });
    for (std::thread& start : starts)
        start.join();

    EXPECT_EQ(holders, 1);
    EXPECT_EQ(handedOver, kStarts - 1);
    WaitForCount(mutex, arrived, kStarts);
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::string> expected;
    for (int i = 0; i < kStarts; ++i)
        expected.push_back("/photos/" + std::to_string(i) + ".jpg");
    std::sort(arrived.begin(), arrived.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(arrived, expected);
}

// Paths that come before the program listens are kept for it, in order.
TEST(SingleWindow, PathsThatComeBeforeTheWindowAreKept)
{
    const OwnPlace own;
    PathsReceiver receiver(ClaimInstanceEndpoint(own.Place()));
    for (const char* path : {"/a.jpg", "/b.jpg"})
        ASSERT_TRUE(ClaimOrHandOver(own.Place(), {path}, 5000).handedOver);
    std::mutex mutex;
    std::vector<std::string> arrived;
    receiver.DeliverTo([&](std::vector<std::string> paths) {
        std::lock_guard<std::mutex> lock(mutex);
        arrived.insert(arrived.end(), paths.begin(), paths.end());
    });
    WaitForCount(mutex, arrived, 2);
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(arrived, (std::vector<std::string>{"/a.jpg", "/b.jpg"}));
}

// A holder that never answers (hung) keeps no start from opening a window:
// after its patience a start stands alone.
TEST(SingleWindow, AStartGivesUpOnAHolderThatDoesNotAnswer)
{
    const OwnPlace own;
    const std::unique_ptr<InstanceEndpoint> silent = ClaimInstanceEndpoint(own.Place());
    ASSERT_TRUE(silent);
    const StartRole role = ClaimOrHandOver(own.Place(), {"/a.jpg"}, 200);
    EXPECT_FALSE(role.handedOver);
    EXPECT_FALSE(role.endpoint);
}

#ifdef __UNIX__
// What a crashed holder can leave behind on Linux: its lock file (with
// anything in it) and its socket, with nobody listening, or a plain file
// where the socket was. None of it keeps a start from holding the place.
TEST(SingleWindow, LeftoversOfACrashedHolderAreTakenOver)
{
    struct Leftover {
        const char* what;
        bool lockFile;
        bool deadSocket;
        bool fileForSocket;
    };
    const Leftover leftovers[] = {
        {"a lock file", true, false, false},
        {"a lock file and a socket nobody listens on", true, true, false},
        {"a plain file where the socket was", true, false, true},
    };
    for (const Leftover& leftover : leftovers) {
        SCOPED_TRACE(leftover.what);
        const OwnPlace own;
        if (leftover.lockFile)
            wxFFile(own.Place() + ".lock", "w").Write("12345\n");
        if (leftover.fileForSocket)
            wxFFile(own.Place() + ".socket", "w").Write("junk");
        if (leftover.deadSocket) {
            // Claimed and left without giving up, as a killed holder leaves it.
            std::unique_ptr<InstanceEndpoint> dead = ClaimInstanceEndpoint(own.Place());
            ASSERT_TRUE(dead);
            const wxString kept = own.Place() + ".kept";
            ASSERT_TRUE(wxRenameFile(own.Place() + ".socket", kept));
            dead.reset();
            ASSERT_TRUE(wxRenameFile(kept, own.Place() + ".socket"));
        }
        std::unique_ptr<InstanceEndpoint> endpoint = ClaimInstanceEndpoint(own.Place());
        ASSERT_TRUE(endpoint);
        std::string message;
        std::thread receiver([&] { endpoint->Receive(message); });
        EXPECT_TRUE(ClaimOrHandOver(own.Place(), {"/a.jpg"}, 2000).handedOver);
        receiver.join();
        EXPECT_EQ(DecodePaths(message), std::vector<std::string>{"/a.jpg"});
    }
}
#endif

}  // namespace
