#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "batch/base/stop_signal.h"

// What the workers of a run may hold in memory together: each reserves what
// its file needs before decoding it, and waits while the others' files
// leave too little; a file alone may have the whole budget. Workers that
// help with another's file (see SpareWorkers) reserve nothing: they work
// on that file's pictures, within its reservation. Thread-safe.
class MemoryBudget {
public:
    explicit MemoryBudget(std::uint64_t bytes) : m_bytes(bytes) {}

    std::uint64_t Bytes() const { return m_bytes; }

    // Waits until `bytes` fit beside what is reserved, and reserves them.
    // False at once when they are more than the whole budget, or on a stop.
    bool Reserve(std::uint64_t bytes, const StopSignal* stop);
    void Release(std::uint64_t bytes);

private:
    const std::uint64_t m_bytes;
    std::uint64_t m_reserved = 0;
    std::mutex m_mutex;
    std::condition_variable m_released;
};

// Memory reserved from a budget for as long as it lives.
class MemoryReservation {
public:
    MemoryReservation() = default;
    ~MemoryReservation() { Clear(); }
    MemoryReservation(const MemoryReservation&) = delete;
    MemoryReservation& operator=(const MemoryReservation&) = delete;

    // See MemoryBudget::Reserve; what was held before is given back first.
    bool Take(MemoryBudget& budget, std::uint64_t bytes, const StopSignal* stop);
    void Clear();

private:
    MemoryBudget* m_budget = nullptr;
    std::uint64_t m_bytes = 0;
};

// The budget of a run: half the memory the program may use (see
// UsableMemory), at most 2 GiB; 2 GiB where that cannot be told.
std::uint64_t DefaultMemoryBudget();
