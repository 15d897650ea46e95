#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/instance_link.h"

// Who shows the window for a start of the program.
struct StartRole {
    bool handedOver = false;  // another process took the paths: end
    // When this process shows the window: where later starts reach it (null
    // if none could be made: the window then stands alone).
    std::unique_ptr<InstanceEndpoint> endpoint;
    // The place is held by a process of another user, which was told nothing.
    bool heldByStranger = false;
};

// Becomes the window's process, or hands `paths` to the one that is. Many
// starts at once (a file manager starts one per selected file) race for the
// endpoint; the others retry handing over until it answers, for at most
// `patienceMs`, after which this start opens a window of its own rather
// than none. So does one whose paths are more than a message may hold, or
// that finds the place held by another user.
StartRole ClaimOrHandOver(const wxString& place, const std::vector<std::string>& paths,
                          long patienceMs);

// Receives the paths of later starts on a thread of its own, from the
// moment it is made: those that come before anyone listens are kept.
class PathsReceiver {
public:
    using Delivery = std::function<void(std::vector<std::string> paths)>;

    explicit PathsReceiver(std::unique_ptr<InstanceEndpoint> endpoint);
    // Stops receiving: later starts find no window and open their own.
    ~PathsReceiver();
    PathsReceiver(const PathsReceiver&) = delete;
    PathsReceiver& operator=(const PathsReceiver&) = delete;

    // From now on each list goes to `deliver`, on the receiving thread,
    // those kept so far first.
    void DeliverTo(Delivery deliver);

private:
    void Receive();

    std::unique_ptr<InstanceEndpoint> m_endpoint;
    std::mutex m_mutex;
    std::vector<std::vector<std::string>> m_kept;
    Delivery m_deliver;
    std::thread m_thread;
};
