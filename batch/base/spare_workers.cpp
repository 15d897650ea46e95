/*
 * Lets workers that have run out of files run parts of work queued by busy ones. Share queues work
 * that lives on its caller's stack, HelpUntilRunEnds takes parts from the front of the queue, and
 * Borrow lowers the number allowed to help. One mutex guards the counts and the queue, and one
 * condition variable announces changes to them. A thread-local pointer tells the free functions
 * which pool, if any, to use.
 */
#include "batch/base/spare_workers.h"

#include <algorithm>

namespace {

thread_local SpareWorkers* g_threadWorkers = nullptr;

}  // namespace

SpareWorkers::SpareWorkers(unsigned workers) : m_workers(std::max(1u, workers)) {}

void SpareWorkers::Absent(unsigned workers)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // At least one worker always remains: with 4 workers, Absent(5) takes away 3. The count
        // must match those that will really come, or HelpUntilRunEnds would wait forever.
        m_workers -= std::min(workers, m_workers - 1);
    }
    m_changed.notify_all();
}

unsigned SpareWorkers::FreeLocked() const
{
    // Cannot wrap below zero, as helping and lending both start only from free workers under the
    // lock. With 5 idle, 2 helping and 1 lent, 2 are free.
    return m_idle - m_helping - m_lent;
}

unsigned SpareWorkers::Idle() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return FreeLocked();
}

size_t SpareWorkers::TakePart(SharedWork& work)
{
    const size_t index = work.next++;
    // Work leaves the queue with its last part handed out, so whatever is queued still has a part
    // to give.
    if (work.next == work.count)
        m_work.erase(std::find(m_work.begin(), m_work.end(), &work));
    return index;
}

void SpareWorkers::RunPart(std::unique_lock<std::mutex>& lock, SharedWork& work, size_t index)
{
    lock.unlock();
    std::exception_ptr failure;
    try {
        (*work.part)(index);
    } catch (...) {
        failure = std::current_exception();
    }
    lock.lock();
    if (failure && !work.failure)
        work.failure = failure;
    // Once this reaches 0 and the lock is released, Share may return and destroy `work`, so nobody
    // may touch it after that.
    if (--work.unfinished == 0)
        m_changed.notify_all();
}

void SpareWorkers::HelpUntilRunEnds()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_idle;
    m_changed.notify_all();
    for (;;) {
        if (m_idle == m_workers)
            return;  // every worker is here: nothing can be shared any more
        // A loan holds back a number, not particular threads: with 3 idle and 2 lent, one may
        // still help.
        if (FreeLocked() > 0 && !m_work.empty()) {
            SharedWork& work = *m_work.front();
            const size_t index = TakePart(work);
            ++m_helping;
            RunPart(lock, work, index);
            --m_helping;
            continue;
        }
        m_changed.wait(lock);
    }
}

void SpareWorkers::Share(size_t count, const std::function<void(size_t)>& part)
{
    if (count == 0)
        return;
    SharedWork work{&part, count, 0, count, nullptr};
    std::unique_lock<std::mutex> lock(m_mutex);
    m_work.push_back(&work);
    m_changed.notify_all();
    // The caller takes parts of its own work only, so that it is back as soon
    // as that is done.
    while (work.next < work.count)
        RunPart(lock, work, TakePart(work));
    // Helpers may still be running parts that point into this stack frame, so even a failure waits
    // for them before it is thrown.
    m_changed.wait(lock, [&work] { return work.unfinished == 0; });
    if (work.failure)
        std::rethrow_exception(work.failure);
}

SpareWorkers::Loan SpareWorkers::Borrow(unsigned most)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const unsigned workers = std::min(most, FreeLocked());
    m_lent += workers;
    return Loan(workers ? this : nullptr, workers);
}

SpareWorkers::Loan::Loan(Loan&& other) noexcept : m_from(other.m_from), m_workers(other.m_workers)
{
    other.m_from = nullptr;
    other.m_workers = 0;
}

SpareWorkers::Loan& SpareWorkers::Loan::operator=(Loan&& other) noexcept
{
    if (this != &other) {
        Return();
        m_from = other.m_from;
        m_workers = other.m_workers;
        other.m_from = nullptr;
        other.m_workers = 0;
    }
    return *this;
}

SpareWorkers::Loan::~Loan()
{
    Return();
}

void SpareWorkers::Loan::Return()
{
    if (!m_from)
        return;
    {
        std::lock_guard<std::mutex> lock(m_from->m_mutex);
        m_from->m_lent -= m_workers;
    }
    m_from->m_changed.notify_all();
    m_from = nullptr;
    m_workers = 0;
}

SpareWorkers* SpareWorkers::OfThisThread()
{
    return g_threadWorkers;
}

SpareWorkers::ThreadScope::ThreadScope(SpareWorkers* workers) : m_previous(g_threadWorkers)
{
    g_threadWorkers = workers;
}

SpareWorkers::ThreadScope::~ThreadScope()
{
    g_threadWorkers = m_previous;
}

void ShareWithSpareWorkers(size_t count, const std::function<void(size_t)>& part)
{
    if (SpareWorkers* spare = SpareWorkers::OfThisThread(); spare && count > 1)
        return spare->Share(count, part);
    for (size_t i = 0; i < count; ++i)
        part(i);
}

SpareWorkers::Loan BorrowSpareWorkers(unsigned most)
{
    SpareWorkers* spare = SpareWorkers::OfThisThread();
    return spare ? spare->Borrow(most) : SpareWorkers::Loan();
}
