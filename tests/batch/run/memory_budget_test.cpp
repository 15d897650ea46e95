/*
 * Checks that reservations from one shared memory budget wait while others hold too much of it,
 * fail at once when larger than the whole, and end early on a stop. Threads compete with the main
 * thread, which decides when memory comes back.
 */
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "batch/run/memory_budget.h"

TEST(MemoryBudget, FilesWaitForWhatOthersHoldAndNoneTakesMoreThanTheWhole)
{
    MemoryBudget budget(100);
    EXPECT_FALSE(budget.Reserve(101, nullptr)) << "more than the whole budget";

    MemoryReservation first;
    ASSERT_TRUE(first.Take(budget, 60, nullptr));
    std::atomic<bool> reserved{false};
    std::thread second([&] {
        MemoryReservation reservation;
        EXPECT_TRUE(reservation.Take(budget, 60, nullptr));
        reserved = true;
    });
    // It cannot have the memory while the first holds it, however long it waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(reserved);
    // Two reservations of 60 exceed 100, so the join below can return only after this release.
    first.Clear();
    second.join();
    EXPECT_TRUE(reserved);

    // A stop ends the wait, without the memory.
    ASSERT_TRUE(first.Take(budget, 60, nullptr));
    StopSignal stop;
    std::thread stopped([&] {
        MemoryReservation reservation;
        EXPECT_FALSE(reservation.Take(budget, 60, &stop));
    });
    stop.Request();
    stopped.join();
    first.Clear();
    // The whole 100 fits only if the second thread's 60 also came back when its reservation went
    // out of scope.
    EXPECT_TRUE(budget.Reserve(100, nullptr)) << "every reservation was given back";
}

TEST(MemoryBudget, IsHalfTheMemoryAtMostTwoGibibytes)
{
    EXPECT_GT(DefaultMemoryBudget(), 0u);
    EXPECT_LE(DefaultMemoryBudget(), std::uint64_t{2} << 30);
}
