#pragma once

#include <atomic>

#include "batch/run/batch_run.h"

// Passes every report of a run on and adds up how many encodes the files
// written took (more than one each where a size limit was met by lowering
// the quality), for the benchmark.
class EncodeCount : public BatchObserver {
public:
    explicit EncodeCount(BatchObserver& next) : m_next(next) {}

    void OnFileStarted(const wxString& fileName, size_t index, size_t count) override
    {
        m_next.OnFileStarted(fileName, index, count);
    }
    void OnFileFinished(const FileResult& result, size_t index) override
    {
        if (result.outcome == FileOutcome::Written) {
            m_encodes += result.encodes;
            ++m_files;
        }
        m_next.OnFileFinished(result, index);
    }

    double PerFile() const { return m_files ? static_cast<double>(m_encodes) / m_files : 0; }

private:
    BatchObserver& m_next;
    std::atomic<long> m_encodes{0};
    std::atomic<long> m_files{0};
};
