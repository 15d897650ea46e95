#include "app/instance_link.h"

#include <atomic>
#include <cstring>
#include <vector>

#include <windows.h>

#include <sddl.h>
#include <shellapi.h>

#include "app/instance_message.h"

namespace {

// A handle closed with its owner.
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : m_handle(handle) {}
    ~Handle()
    {
        if (Valid())
            CloseHandle(m_handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const { return m_handle; }
    bool Valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    HANDLE Release()
    {
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return handle;
    }
    void Reset(HANDLE handle)
    {
        if (Valid())
            CloseHandle(m_handle);
        m_handle = handle;
    }

private:
    HANDLE m_handle;
};

// The user a process runs as, in its token; empty if it cannot be read
// (another user's process usually cannot be opened at all).
std::vector<BYTE> ProcessUser(HANDLE process)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    const Handle owned(token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    if (size == 0 || !GetTokenInformation(token, TokenUser, user.data(), size, &size))
        return {};
    return user;
}

PSID SidOf(std::vector<BYTE>& tokenUser)
{
    return reinterpret_cast<TOKEN_USER*>(tokenUser.data())->User.Sid;
}

// Whether the process `id` runs as the user this one runs as.
bool IsThisUsersProcess(ULONG id)
{
    std::vector<BYTE> mine = ProcessUser(GetCurrentProcess());
    const Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    if (mine.empty() || !process.Valid())
        return false;
    std::vector<BYTE> theirs = ProcessUser(process.Get());
    return !theirs.empty() && EqualSid(SidOf(mine), SidOf(theirs));
}

// A security descriptor whose only entry gives this user everything: no
// one else may open the pipe, nor read it (the default one lets everyone
// read it, anonymous callers too).
class OwnUserOnly {
public:
    OwnUserOnly() : m_user(ProcessUser(GetCurrentProcess()))
    {
        if (m_user.empty())
            return;
        const PSID sid = SidOf(m_user);
        m_acl.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid));
        auto* acl = reinterpret_cast<ACL*>(m_acl.data());
        m_ready = InitializeAcl(acl, static_cast<DWORD>(m_acl.size()), ACL_REVISION) &&
                  AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, sid) &&
                  InitializeSecurityDescriptor(&m_descriptor, SECURITY_DESCRIPTOR_REVISION) &&
                  SetSecurityDescriptorOwner(&m_descriptor, sid, FALSE) &&
                  SetSecurityDescriptorDacl(&m_descriptor, TRUE, acl, FALSE);
        m_attributes.nLength = sizeof m_attributes;
        m_attributes.lpSecurityDescriptor = &m_descriptor;
        m_attributes.bInheritHandle = FALSE;
    }
    // Null when it could not be made: nothing is then made with a weaker one.
    SECURITY_ATTRIBUTES* Attributes() { return m_ready ? &m_attributes : nullptr; }

private:
    std::vector<BYTE> m_user;
    std::vector<BYTE> m_acl;
    SECURITY_DESCRIPTOR m_descriptor{};
    SECURITY_ATTRIBUTES m_attributes{};
    bool m_ready = false;
};

// The first instance is made with FILE_FLAG_FIRST_PIPE_INSTANCE, so that
// on Windows no other process can be serving the same name (the claim
// itself is the mutex below). Every end of the pipe is opened for
// overlapped I/O, so that no message takes longer than kMessagePatienceMs.
HANDLE NewPipeInstance(const wxString& place, bool first)
{
    OwnUserOnly security;
    if (!security.Attributes())
        return INVALID_HANDLE_VALUE;
    return CreateNamedPipeW(place.wc_str(),
                            PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED |
                                (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
                            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT |
                                PIPE_REJECT_REMOTE_CLIENTS,
                            PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, security.Attributes());
}

// Waits for an overlapped operation begun on `pipe` (`begun` is what the
// call that began it returned) for at most `patience` ms; one that has not
// ended by then is cancelled, and waited for, since it still uses the
// caller's buffer until it ends.
bool Finish(HANDLE pipe, OVERLAPPED& overlapped, BOOL begun, DWORD patience, DWORD& transferred)
{
    transferred = 0;
    if (!begun && GetLastError() != ERROR_IO_PENDING)
        return false;
    if (WaitForSingleObject(overlapped.hEvent, patience) != WAIT_OBJECT_0) {
        CancelIo(pipe);
        GetOverlappedResult(pipe, &overlapped, &transferred, TRUE);
        return false;
    }
    return GetOverlappedResult(pipe, &overlapped, &transferred, FALSE) != 0;
}

// One message's time, shared by all its reads and writes, so that a peer
// trickling a byte at a time cannot stretch it.
class Deadline {
public:
    Deadline() : m_end(GetTickCount64() + kMessagePatienceMs) {}
    DWORD Left() const
    {
        const ULONGLONG now = GetTickCount64();
        return now < m_end ? static_cast<DWORD>(m_end - now) : 0;
    }

private:
    ULONGLONG m_end;
};

// Runs `begin`, a ReadFile or WriteFile given the OVERLAPPED to use, and
// waits for it until `deadline`; true once it moved at least one byte.
template <typename Begin>
bool Within(HANDLE pipe, Begin begin, const Deadline& deadline, DWORD& transferred)
{
    const Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!event.Valid() || deadline.Left() == 0)
        return false;
    OVERLAPPED overlapped{};
    overlapped.hEvent = event.Get();
    return Finish(pipe, overlapped, begin(&overlapped), deadline.Left(), transferred) &&
           transferred > 0;
}

bool WriteAll(HANDLE pipe, const std::string& bytes, const Deadline& deadline)
{
    for (size_t done = 0; done < bytes.size();) {
        const DWORD count = static_cast<DWORD>(bytes.size() - done);
        DWORD written = 0;
        if (!Within(pipe,
                    [&](OVERLAPPED* overlapped) {
                        return WriteFile(pipe, bytes.data() + done, count, nullptr, overlapped);
                    },
                    deadline, written))
            return false;
        done += written;
    }
    return true;
}

bool ReadExactly(HANDLE pipe, char* buffer, size_t size, const Deadline& deadline)
{
    for (size_t done = 0; done < size;) {
        const DWORD count = static_cast<DWORD>(size - done);
        DWORD read = 0;
        if (!Within(pipe,
                    [&](OVERLAPPED* overlapped) {
                        return ReadFile(pipe, buffer + done, count, nullptr, overlapped);
                    },
                    deadline, read))
            return false;
        done += read;
    }
    return true;
}

// Waits, without a limit, for a peer to open `pipe`.
bool AwaitPeer(HANDLE pipe)
{
    const Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!event.Valid())
        return false;
    OVERLAPPED overlapped{};
    overlapped.hEvent = event.Get();
    if (ConnectNamedPipe(pipe, &overlapped) || GetLastError() == ERROR_PIPE_CONNECTED)
        return true;
    DWORD unused = 0;
    return Finish(pipe, overlapped, FALSE, INFINITE, unused);
}

bool ReadMessage(HANDLE pipe, std::string& message, const Deadline& deadline)
{
    char header[kMessageHeaderSize];
    size_t size = 0;
    if (!ReadExactly(pipe, header, sizeof header, deadline) || !ReadMessageSize(header, size))
        return false;
    message.assign(size, '\0');
    return ReadExactly(pipe, message.data(), size, deadline) && IsAcceptedMessage(message);
}

// Whether the process at the other end of `pipe` runs as this user.
bool PeerIsThisUser(HANDLE pipe, bool peerIsServer)
{
    ULONG id = 0;
    const BOOL known = peerIsServer ? GetNamedPipeServerProcessId(pipe, &id)
                                    : GetNamedPipeClientProcessId(pipe, &id);
    return known && IsThisUsersProcess(id);
}

std::string Utf8(const wchar_t* text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return std::string();
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    bytes.pop_back();
    return bytes;
}

class PipeEndpoint : public InstanceEndpoint {
public:
    PipeEndpoint(wxString place, HANDLE claim, HANDLE first)
        : m_place(std::move(place)), m_claim(claim), m_waiting(first)
    {
    }

    bool Receive(std::string& message) override
    {
        while (!m_closed) {
            const bool connected = AwaitPeer(m_waiting.Get());
            if (m_closed)
                return false;
            // The next instance is made before this one is let go, so that
            // the place is never free while this process holds it.
            const Handle peer(m_waiting.Release());
            m_waiting.Reset(NewPipeInstance(m_place, false));
            const Deadline deadline;
            if (connected && PeerIsThisUser(peer.Get(), false) &&
                ReadMessage(peer.Get(), message, deadline) &&
                WriteAll(peer.Get(), kReceipt, deadline)) {
                FlushFileBuffers(peer.Get());
                DisconnectNamedPipe(peer.Get());
                return true;
            }
            DisconnectNamedPipe(peer.Get());
            if (!m_waiting.Valid())
                return false;
        }
        return false;
    }

    // Wakes a waiting Receive() by connecting to it (again while it is
    // between two instances of the pipe).
    void Close() override
    {
        m_closed = true;
        for (int attempt = 0; attempt < 50; ++attempt) {
            const Handle wake(CreateFileW(m_place.wc_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
            if (wake.Valid() || GetLastError() == ERROR_FILE_NOT_FOUND)
                return;
            Sleep(20);
        }
    }

private:
    wxString m_place;
    Handle m_claim;  // let go last, once no instance of the pipe is left
    Handle m_waiting;
    std::atomic<bool> m_closed{false};
};

}  // namespace

// Pipes are per machine: the user's SID and session keep each user's
// window apart. The name is no secret; what keeps another user who makes
// the pipe first from getting the paths is the check of its owner.
InstancePlace FindInstancePlace()
{
    InstancePlace found;
    std::vector<BYTE> user = ProcessUser(GetCurrentProcess());
    LPWSTR sid = nullptr;
    if (user.empty() || !ConvertSidToStringSidW(SidOf(user), &sid))
        return found;
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    found.place = wxString::Format("\\\\.\\pipe\\toskavel-%s-%lu", wxString(sid),
                                   static_cast<unsigned long>(session));
    LocalFree(sid);
    return found;
}

// The claim is a named mutex: there is one of a name while any process
// holds a handle to it, and Windows lets go of those with the process,
// however it ends. (The pipe's first instance alone would do on Windows,
// but Wine lets a second process make a "first" instance too.)
std::unique_ptr<InstanceEndpoint> ClaimInstanceEndpoint(const wxString& place)
{
    const wxString name = "Local\\" + place.AfterLast('\\');
    OwnUserOnly security;
    Handle claim(CreateMutexW(security.Attributes(), FALSE, name.wc_str()));
    if (!claim.Valid() || GetLastError() == ERROR_ALREADY_EXISTS)
        return nullptr;
    const HANDLE first = NewPipeInstance(place, true);
    if (first == INVALID_HANDLE_VALUE)
        return nullptr;
    return std::make_unique<PipeEndpoint>(place, claim.Release(), first);
}

// Opened for identification only, so that a server of another user
// cannot act as this one; its owner is checked before anything is sent.
HandOver SendToInstance(const wxString& place, const std::string& message)
{
    const Handle pipe(CreateFileW(place.wc_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING,
                                  FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT |
                                      SECURITY_IDENTIFICATION,
                                  nullptr));
    if (!pipe.Valid())
        return GetLastError() == ERROR_ACCESS_DENIED ? HandOver::Stranger : HandOver::NoAnswer;
    if (!PeerIsThisUser(pipe.Get(), true))
        return HandOver::Stranger;
    const Deadline deadline;
    char receipt[sizeof kReceipt - 1];
    return WriteAll(pipe.Get(), FramedMessage(message), deadline) &&
                   ReadExactly(pipe.Get(), receipt, sizeof receipt, deadline) &&
                   std::memcmp(receipt, kReceipt, sizeof receipt) == 0
               ? HandOver::Taken
               : HandOver::NoAnswer;
}

// The wide command line, since the narrow argv loses every character
// outside the system's code page.
std::vector<std::string> ArgumentsAsBytes(int, char**)
{
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return arguments;
    for (int i = 1; i < count; ++i) {
        std::wstring full(32768, L'\0');
        const DWORD size = GetFullPathNameW(wide[i], 32768, full.data(), nullptr);
        arguments.push_back(Utf8(size > 0 && size < 32768 ? full.c_str() : wide[i]));
    }
    LocalFree(wide);
    return arguments;
}

wxString PathFromBytes(const std::string& bytes)
{
    return wxString::FromUTF8(bytes.c_str(), bytes.size());
}
