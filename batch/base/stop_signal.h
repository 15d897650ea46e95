#pragma once

#include <atomic>

// Asks a running batch to stop: no further file is started, and files in
// progress are abandoned without leaving anything behind.
class StopSignal {
public:
    void Request() { m_requested.store(true, std::memory_order_relaxed); }
    bool Requested() const { return m_requested.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_requested{false};
};
