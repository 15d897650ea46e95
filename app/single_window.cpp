/*
 * Settles whether a start holds the place or hands its paths to the holder, then takes in later
 * starts' paths on a separate thread. Paths arriving before DeliverTo() supplies a callback are
 * kept, and passed on in order once it does. One mutex covers both the callback and the kept
 * lists.
 */
#include "app/single_window.h"

#include <chrono>

#include "app/instance_message.h"

StartRole ClaimOrHandOver(const wxString& place, const std::vector<std::string>& paths,
                          long patienceMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point giveUp = Clock::now() + std::chrono::milliseconds(patienceMs);
    const std::string message = EncodePaths(paths);
    StartRole role;
    if (place.empty())
        return role;
    // The holder may have just claimed the place and not be listening yet,
    // or be ending: each round tries both again.
    while (true) {
        role.endpoint = ClaimInstanceEndpoint(place);
        if (role.endpoint)
            return role;
        // Checked only after the claim has failed, so a start with an oversized list can still
        // become the holder.
        if (!IsAcceptedMessage(message))
            return role;
        const HandOver sent = SendToInstance(place, message);
        role.handedOver = sent == HandOver::Taken;
        role.heldByStranger = sent == HandOver::Stranger;
        if (sent != HandOver::NoAnswer)
            return role;
        if (Clock::now() >= giveUp)
            return role;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

PathsReceiver::PathsReceiver(std::unique_ptr<InstanceEndpoint> endpoint)
    : m_endpoint(std::move(endpoint)), m_thread([this] { Receive(); })
{
}

PathsReceiver::~PathsReceiver()
{
    // Ends a waiting Receive(), which join() would otherwise wait on.
    m_endpoint->Close();
    m_thread.join();
}

void PathsReceiver::DeliverTo(Delivery deliver)
{
    // Held during the callback too, so `deliver` must not call DeliverTo() itself.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_deliver = std::move(deliver);
    for (std::vector<std::string>& paths : m_kept)
        m_deliver(std::move(paths));
    m_kept.clear();
}

void PathsReceiver::Receive()
{
    std::string message;
    while (m_endpoint->Receive(message)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_deliver)
            m_deliver(DecodePaths(message));
        else
            m_kept.push_back(DecodePaths(message));
    }
}
