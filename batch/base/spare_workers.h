#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

// The workers of a run that have no file left to start. Rather than end,
// each waits here until the run is over, and meanwhile takes parts of the
// work of the files still under way: a stage lends parts to them (Share),
// or borrows some of them for a library that runs threads of its own
// (Borrow), so that the run never has more threads at work than workers.
// Thread-safe.
class SpareWorkers {
public:
    // A run of `workers` workers, all of them busy with files at first.
    explicit SpareWorkers(unsigned workers);

    // Workers that will never come, as the system allowed no thread for them.
    void Absent(unsigned workers);

    // Called by a worker once no file is left for it: takes shared parts
    // until every worker has come here, then returns.
    void HelpUntilRunEnds();

    // How many workers are idle and neither helping nor lent: what a stage
    // may count on now (others may come while its parts are under way).
    unsigned Idle() const;

    // Runs part(0) to part(count - 1), each once, on the calling thread and
    // on whichever workers are idle meanwhile; returns when all are done,
    // throwing what the first part to fail threw. Parts must not share again.
    void Share(size_t count, const std::function<void(size_t)>& part);

    // Idle workers held back from helping for as long as it lives, in whose
    // place a library may run threads of its own.
    class Loan {
    public:
        Loan() = default;
        Loan(Loan&& other) noexcept;
        Loan& operator=(Loan&& other) noexcept;
        Loan(const Loan&) = delete;
        Loan& operator=(const Loan&) = delete;
        ~Loan();

        unsigned Workers() const { return m_workers; }

    private:
        friend class SpareWorkers;
        Loan(SpareWorkers* from, unsigned workers) : m_from(from), m_workers(workers) {}
        void Return();

        SpareWorkers* m_from = nullptr;
        unsigned m_workers = 0;
    };

    // Up to `most` of the idle workers, perhaps none.
    Loan Borrow(unsigned most);

    // The spare workers of the run the calling thread works for; null when
    // it works for none (one worker, or a thread of a library's own).
    static SpareWorkers* OfThisThread();

    // Makes `workers` those of the calling thread for as long as it lives.
    class ThreadScope {
    public:
        explicit ThreadScope(SpareWorkers* workers);
        ~ThreadScope();
        ThreadScope(const ThreadScope&) = delete;
        ThreadScope& operator=(const ThreadScope&) = delete;

    private:
        SpareWorkers* m_previous;
    };

private:
    struct SharedWork {
        const std::function<void(size_t)>* part;
        size_t count;
        size_t next = 0;      // the next part to hand out
        size_t unfinished;    // parts handed out or not, not yet done
        std::exception_ptr failure;  // what the first part to fail threw
    };

    // Takes the next part of `work`; with the lock held.
    size_t TakePart(SharedWork& work);
    // Runs a part taken, without the lock, and counts it done.
    void RunPart(std::unique_lock<std::mutex>& lock, SharedWork& work, size_t index);
    // Workers idle and neither helping nor lent; with the lock held.
    unsigned FreeLocked() const;

    unsigned m_workers;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<SharedWork*> m_work;  // work with parts not yet handed out
    unsigned m_idle = 0;     // workers waiting here for the run to end
    unsigned m_helping = 0;  // of those, running a part
    unsigned m_lent = 0;     // of those, held back by loans
};

// Runs part(0) to part(count - 1), shared with the calling thread's spare
// workers where it has any, else one after another.
void ShareWithSpareWorkers(size_t count, const std::function<void(size_t)>& part);

// Up to `most` idle workers of the calling thread's spare workers; none
// where it has none.
SpareWorkers::Loan BorrowSpareWorkers(unsigned most);
