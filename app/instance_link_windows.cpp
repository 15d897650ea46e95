#include "app/instance_link.h"

#include <atomic>
#include <cstring>

#include <windows.h>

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

// A peer that stops talking is given up after this long.
constexpr DWORD kPatienceMs = 2000;

// The first instance is made with FILE_FLAG_FIRST_PIPE_INSTANCE, so that
// on Windows no other process can be serving the same name (the claim
// itself is the mutex below). Every end of the pipe is opened for
// overlapped I/O, so that no read or write waits longer than kPatienceMs.
HANDLE NewPipeInstance(const wxString& place, bool first)
{
    return CreateNamedPipeW(place.wc_str(),
                            PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED |
                                (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
                            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT |
                                PIPE_REJECT_REMOTE_CLIENTS,
                            PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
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

// Runs `begin`, a ReadFile or WriteFile given the OVERLAPPED to use, and
// waits for it within kPatienceMs; true once it moved at least one byte.
template <typename Begin>
bool Within(HANDLE pipe, Begin begin, DWORD& transferred)
{
    const Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!event.Valid())
        return false;
    OVERLAPPED overlapped{};
    overlapped.hEvent = event.Get();
    return Finish(pipe, overlapped, begin(&overlapped), kPatienceMs, transferred) &&
           transferred > 0;
}

bool WriteAll(HANDLE pipe, const std::string& bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        const DWORD count = static_cast<DWORD>(bytes.size() - done);
        DWORD written = 0;
        if (!Within(pipe,
                    [&](OVERLAPPED* overlapped) {
                        return WriteFile(pipe, bytes.data() + done, count, nullptr, overlapped);
                    },
                    written))
            return false;
        done += written;
    }
    return true;
}

bool ReadExactly(HANDLE pipe, char* buffer, size_t size)
{
    for (size_t done = 0; done < size;) {
        const DWORD count = static_cast<DWORD>(size - done);
        DWORD read = 0;
        if (!Within(pipe,
                    [&](OVERLAPPED* overlapped) {
                        return ReadFile(pipe, buffer + done, count, nullptr, overlapped);
                    },
                    read))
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

bool ReadMessage(HANDLE pipe, std::string& message)
{
    char header[kMessageHeaderSize];
    size_t size = 0;
    if (!ReadExactly(pipe, header, sizeof header) || !ReadMessageSize(header, size))
        return false;
    message.assign(size, '\0');
    return ReadExactly(pipe, message.data(), size);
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
            if (connected && ReadMessage(peer.Get(), message) && WriteAll(peer.Get(), kReceipt)) {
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

// Pipes are per machine: the user's name and session keep each user's
// window apart.
wxString InstancePlace()
{
    wchar_t user[257];
    DWORD size = 257;
    if (!GetUserNameW(user, &size))
        user[0] = L'\0';
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    return wxString::Format("\\\\.\\pipe\\toskavel-%s-%lu", wxString(user),
                            static_cast<unsigned long>(session));
}

// The claim is a named mutex: there is one of a name while any process
// holds a handle to it, and Windows lets go of those with the process,
// however it ends. (The pipe's first instance alone would do on Windows,
// but Wine lets a second process make a "first" instance too.)
std::unique_ptr<InstanceEndpoint> ClaimInstanceEndpoint(const wxString& place)
{
    const wxString name = "Local\\" + place.AfterLast('\\');
    Handle claim(CreateMutexW(nullptr, FALSE, name.wc_str()));
    if (!claim.Valid() || GetLastError() == ERROR_ALREADY_EXISTS)
        return nullptr;
    const HANDLE first = NewPipeInstance(place, true);
    if (first == INVALID_HANDLE_VALUE)
        return nullptr;
    return std::make_unique<PipeEndpoint>(place, claim.Release(), first);
}

bool SendToInstance(const wxString& place, const std::string& message)
{
    const Handle pipe(CreateFileW(place.wc_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
    if (!pipe.Valid())
        return false;
    char receipt[sizeof kReceipt - 1];
    return WriteAll(pipe.Get(), FramedMessage(message)) &&
           ReadExactly(pipe.Get(), receipt, sizeof receipt) &&
           std::memcmp(receipt, kReceipt, sizeof receipt) == 0;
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
