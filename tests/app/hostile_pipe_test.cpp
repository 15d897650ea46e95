// The hand-over's pipe on Windows met by a client that does not play by its
// rules, and the pipe's own protection.

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <windows.h>

#include <aclapi.h>

#include <gtest/gtest.h>

#include <wx/utils.h>

#include "app/instance_link.h"
#include "app/instance_message.h"

namespace {

using Clock = std::chrono::steady_clock;

wxString OwnPlace()
{
    static std::atomic<int> made{0};
    return FindInstancePlace().place +
           wxString::Format("-hostile-%lu-%d", wxGetProcessId(), made.fetch_add(1));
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

// A byte every 250 ms: cut off at the message's deadline, long before its
// bytes are in; the user's own start then gets through.
TEST(HostilePipe, ASlowSenderIsCutOffAtTheMessagesDeadline)
{
    const wxString place = OwnPlace();
    Holder holder(place);
    ASSERT_TRUE(holder.Claimed());
    HANDLE pipe = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && pipe == INVALID_HANDLE_VALUE; ++attempt) {
        pipe = CreateFileW(place.wc_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, 0, nullptr);
        if (pipe == INVALID_HANDLE_VALUE)
            Sleep(20);
    }
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    const std::string slow = FramedMessage(EncodePaths({"C:\\slow\\sender.jpg"}) + "xxxxxx");
    const Clock::time_point start = Clock::now();
    bool cutOff = false;
    for (char byte : slow) {
        DWORD written = 0;
        if (!WriteFile(pipe, &byte, 1, &written, nullptr) || written != 1) {
            cutOff = true;
            break;
        }
        Sleep(250);
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    CloseHandle(pipe);
    EXPECT_TRUE(cutOff) << "the whole message trickled in";
    EXPECT_LT(took.count(), kMessagePatienceMs + 1500);
    EXPECT_EQ(SendToInstance(place, EncodePaths({"C:\\mine.jpg"})), HandOver::Taken);
    EXPECT_EQ(holder.Taken(), EncodePaths({"C:\\mine.jpg"}));
}

// The pipe grants this user, and no one else, anything at all (the default
// protection lets everyone, anonymous callers too, read it).
TEST(HostilePipe, OnlyThisUserMayOpenThePipe)
{
    const wxString place = OwnPlace();
    Holder holder(place);
    ASSERT_TRUE(holder.Claimed());
    // Opened as a client that only reads the pipe's protection.
    HANDLE pipe = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && pipe == INVALID_HANDLE_VALUE; ++attempt) {
        pipe = CreateFileW(place.wc_str(), READ_CONTROL, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (pipe == INVALID_HANDLE_VALUE)
            Sleep(20);
    }
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD read = GetSecurityInfo(pipe, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION,
                                       nullptr, nullptr, &dacl, nullptr, &descriptor);
    CloseHandle(pipe);
    ASSERT_EQ(read, static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_NE(dacl, nullptr) << "no list at all grants everyone everything";
    EXPECT_EQ(dacl->AceCount, 1);
    void* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, 0, &ace));
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    char user[256];
    DWORD size = sizeof user;
    ASSERT_TRUE(GetTokenInformation(token, TokenUser, user, size, &size));
    CloseHandle(token);
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_TRUE(EqualSid(const_cast<DWORD*>(&allowed->SidStart),
                         reinterpret_cast<TOKEN_USER*>(user)->User.Sid));
    LocalFree(descriptor);
}

}  // namespace
