#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

// The link between the window program's starts, one set of small functions per
// platform (a lock and a local socket on Linux, a named pipe on Windows): the
// first start holds the endpoint, later ones hand it their paths and end.
// Only processes of the same user take part: each side checks the other's.

// What the process holding the endpoint receives, one message at a time.
class InstanceEndpoint {
public:
    virtual ~InstanceEndpoint() = default;  // gives the place up
    // Waits for the next message and confirms its receipt to the sender;
    // false once Close() was called. A sender of another user, one that
    // announces more than a list of paths can be, or one that has not sent
    // its whole message within kMessagePatienceMs, is cut off unanswered.
    virtual bool Receive(std::string& message) = 0;
    // Makes a waiting or later Receive() return false. From any thread.
    virtual void Close() = 0;
};

// How long one message, and its receipt, may take from end to end.
constexpr long kMessagePatienceMs = 2000;

// The place of this user's window on this display (POSIX: in
// $XDG_RUNTIME_DIR when only this user can use that folder, else in a
// private folder of the user's in /tmp). Empty `place` when there is none
// safe to use: `unsafeFolder` then names the folder found in someone else's
// hands, or open to them.
struct InstancePlace {
    wxString place;
    wxString unsafeFolder;
};
InstancePlace FindInstancePlace();

// Becomes the endpoint at `place`, unless another living process holds it
// (or it cannot be made): then null. What a crashed holder left behind
// counts for nothing.
std::unique_ptr<InstanceEndpoint> ClaimInstanceEndpoint(const wxString& place);

// How handing a message to the endpoint went.
enum class HandOver {
    Taken,     // the holder confirmed receipt
    NoAnswer,  // nobody there, or nobody answering in time
    Stranger,  // the place is held by a process of another user: not sent
};
HandOver SendToInstance(const wxString& place, const std::string& message);

// The program's arguments after its name, as the platform gives them, each
// made absolute against the working folder, so that another process can use
// them: raw bytes on POSIX, UTF-8 on Windows.
std::vector<std::string> ArgumentsAsBytes(int argc, char** argv);

// One of those back as a path.
wxString PathFromBytes(const std::string& bytes);
