#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "batch/base/spare_workers.h"

namespace {

// `idle` workers with no file left, waiting in `spare` until the one busy
// worker (the test's thread) comes too.
class IdleWorkers {
public:
    IdleWorkers(SpareWorkers& spare, unsigned idle) : m_spare(spare)
    {
        for (unsigned i = 0; i < idle; ++i)
            m_threads.emplace_back([this] { m_spare.HelpUntilRunEnds(); });
        while (m_spare.Idle() < idle)
            std::this_thread::yield();
    }

    ~IdleWorkers()
    {
        m_spare.HelpUntilRunEnds();
        for (std::thread& thread : m_threads)
            thread.join();
    }

private:
    SpareWorkers& m_spare;
    std::vector<std::thread> m_threads;
};

// What the parts of a Share saw: which threads ran them, and how many ran
// at once at most.
struct PartsSeen {
    std::mutex mutex;
    std::multiset<size_t> parts;
    std::set<std::thread::id> threads;
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};

    void Run(size_t part)
    {
        const int now = ++running;
        for (int most = mostAtOnce; now > most && !mostAtOnce.compare_exchange_weak(most, now);)
            ;
        // Long enough for the idle workers to take parts of their own.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        {
            std::lock_guard<std::mutex> lock(mutex);
            parts.insert(part);
            threads.insert(std::this_thread::get_id());
        }
        --running;
    }
};

}  // namespace

TEST(SpareWorkers, IdleWorkersTakePartsAndEachPartRunsOnce)
{
    SpareWorkers spare(4);
    PartsSeen seen;
    {
        IdleWorkers idle(spare, 3);
        spare.Share(24, [&seen](size_t part) { seen.Run(part); });
        EXPECT_EQ(seen.running, 0) << "Share returned before its parts were done";
    }
    ASSERT_EQ(seen.parts.size(), 24u);
    for (size_t part = 0; part < 24; ++part)
        EXPECT_EQ(seen.parts.count(part), 1u) << part;
    EXPECT_GT(seen.threads.size(), 1u);
    EXPECT_LE(seen.mostAtOnce, 4);
}

// Workers lent to a library's threads take no parts meanwhile, so that the
// run never has more threads at work than workers; given back, they do.
TEST(SpareWorkers, LentWorkersTakeNoPartsUntilGivenBack)
{
    SpareWorkers spare(3);
    IdleWorkers idle(spare, 2);
    {
        const SpareWorkers::Loan loan = spare.Borrow(5);
        EXPECT_EQ(loan.Workers(), 2u);
        EXPECT_EQ(spare.Idle(), 0u);
        EXPECT_EQ(spare.Borrow(1).Workers(), 0u);
        PartsSeen seen;
        spare.Share(6, [&seen](size_t part) { seen.Run(part); });
        EXPECT_EQ(seen.threads, std::set<std::thread::id>{std::this_thread::get_id()});
    }
    EXPECT_EQ(spare.Idle(), 2u);
    PartsSeen seen;
    spare.Share(12, [&seen](size_t part) { seen.Run(part); });
    EXPECT_GT(seen.threads.size(), 1u);
}

TEST(SpareWorkers, WhatAPartThrowsOnAnotherWorkerReachesTheSharer)
{
    SpareWorkers spare(3);
    IdleWorkers idle(spare, 2);
    std::atomic<int> done{0};
    EXPECT_THROW(spare.Share(8,
                             [&done](size_t part) {
                                 std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                 if (part == 5)
                                     throw std::runtime_error("part 5");
                                 ++done;
                             }),
                 std::runtime_error);
    EXPECT_EQ(done, 7) << "the other parts were not all run, or not waited for";
}

// The run ends when its last busy worker comes, also when some of its
// workers were never started.
TEST(SpareWorkers, TheRunEndsWhenEveryWorkerThereIsHasCome)
{
    SpareWorkers spare(6);
    spare.Absent(3);
    std::thread first([&spare] { spare.HelpUntilRunEnds(); });
    std::thread second([&spare] { spare.HelpUntilRunEnds(); });
    spare.HelpUntilRunEnds();
    first.join();
    second.join();
    EXPECT_EQ(SpareWorkers::OfThisThread(), nullptr);
    {
        const SpareWorkers::ThreadScope scope(&spare);
        EXPECT_EQ(SpareWorkers::OfThisThread(), &spare);
    }
    EXPECT_EQ(SpareWorkers::OfThisThread(), nullptr);
}
