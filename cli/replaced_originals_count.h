#pragma once

#include <mutex>
#include <set>

#include "batch/run/batch_run.h"
#include "batch/run/output_plan.h"

// Passes every report of a run on and counts the originals that were
// replaced by their copies: those of `replaced` (see FindReplacedOriginals)
// whose copy was written.
class ReplacedOriginalsCount : public BatchObserver {
public:
    ReplacedOriginalsCount(BatchObserver& next, std::set<wxString> replaced)
        : m_next(next), m_replaced(std::move(replaced))
    {
    }

    void OnFileStarted(const wxString& fileName, size_t index, size_t count) override
    {
        m_next.OnFileStarted(fileName, index, count);
    }
    void OnFileFinished(const FileResult& result, size_t index) override
    {
        if (result.outcome == FileOutcome::Written) {
            const wxString key = OutputKey(result.path);
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_replaced.count(key))
                m_written.insert(key);
        }
        m_next.OnFileFinished(result, index);
    }

    size_t Count() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_written.size();
    }

private:
    BatchObserver& m_next;
    const std::set<wxString> m_replaced;
    mutable std::mutex m_mutex;
    std::set<wxString> m_written;  // of m_replaced, the copies written
};
