/*
 * Keeps a running total of reserved bytes under a mutex; workers wait on a condition until a
 * release makes room, and MemoryReservation pairs each successful reservation with one release.
 */
#include "batch/run/memory_budget.h"

#include <algorithm>
#include <chrono>

#include "batch/base/usable_memory.h"

namespace {

constexpr std::uint64_t kMostBudget = std::uint64_t{2} << 30;
// How often a waiting worker looks whether a stop was asked for.
constexpr std::chrono::milliseconds kStopCheck{50};

}  // namespace

bool MemoryBudget::Reserve(std::uint64_t bytes, const StopSignal* stop)
{
    // No release could make room for these, so waiting would not end.
    if (bytes > m_bytes)
        return false;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_reserved + bytes > m_bytes) {
        if (stop && stop->Requested())
            return false;
        // Release wakes this wait; the timeout lets a stop be noticed as well.
        m_released.wait_for(lock, kStopCheck);
    }
    m_reserved += bytes;
    return true;
}

void MemoryBudget::Release(std::uint64_t bytes)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reserved -= bytes;
    }
    // All are woken, as the freed bytes may suit one waiter and not another.
    m_released.notify_all();
}

bool MemoryReservation::Take(MemoryBudget& budget, std::uint64_t bytes, const StopSignal* stop)
{
    // Held bytes go back first, or this could wait for memory it holds itself.
    Clear();
    if (!budget.Reserve(bytes, stop))
        return false;
    m_budget = &budget;
    m_bytes = bytes;
    return true;
}

void MemoryReservation::Clear()
{
    if (m_budget)
        m_budget->Release(m_bytes);
    m_budget = nullptr;
    m_bytes = 0;
}

std::uint64_t DefaultMemoryBudget()
{
    const std::uint64_t usable = UsableMemory();
    return usable == 0 ? kMostBudget : std::min(kMostBudget, usable / 2);
}
