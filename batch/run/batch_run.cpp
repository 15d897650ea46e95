#include "batch/run/batch_run.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include <wx/filename.h>
#include <wx/intl.h>

#include "batch/run/file_rescale.h"
#include "batch/run/source_listing.h"

namespace {

// Hands out the files of a listing, each exactly once, to any number of workers.
class SharedRun {
public:
    SharedRun(const BatchRequest& request, const std::vector<wxString>& paths,
              BatchObserver& observer, const StopSignal* stop)
        : m_request(request), m_paths(paths), m_observer(observer), m_stop(stop)
    {
    }

    void Work()
    {
        for (;;) {
            if (m_stop && m_stop->Requested())
                return;
            const size_t index = m_next.fetch_add(1);
            if (index >= m_paths.size())
                return;
            HandleFile(index);
        }
    }

    BatchResult Result() const
    {
        BatchResult result;
        result.listed = m_paths.size();
        result.written = m_written.load();
        result.failed = m_failed.load();
        result.stopped = m_stop && m_stop->Requested();
        return result;
    }

private:
    void HandleFile(size_t index)
    {
        const BatchRequest request = m_request.CopyForThread();
        const wxString path = m_paths[index].Clone();
        const wxString fileName = wxFileName(path).GetFullName();
        m_observer.OnFileStarted(fileName, index, m_paths.size());

        wxString problem;
        FileOutcome outcome;
        try {
            outcome = RescaleFile(path, request, problem, m_stop);
        } catch (const std::bad_alloc&) {
            outcome = FileOutcome::Skipped;
            problem = wxString::Format(_("\"%s\" was skipped: there was not enough memory for it"),
                                       fileName);
        }
        switch (outcome) {
        case FileOutcome::Written:
            ++m_written;
            if (!problem.empty())
                m_observer.OnWarning(problem);
            m_observer.OnFileFinished(fileName, index, true);
            break;
        case FileOutcome::Skipped:
            ++m_failed;
            m_observer.OnProblem(problem);
            m_observer.OnFileFinished(fileName, index, false);
            break;
        case FileOutcome::Abandoned:
            break;
        }
    }

    const BatchRequest& m_request;
    const std::vector<wxString>& m_paths;
    BatchObserver& m_observer;
    const StopSignal* m_stop;
    std::atomic<size_t> m_next{0};
    std::atomic<size_t> m_written{0};
    std::atomic<size_t> m_failed{0};
};

}  // namespace

unsigned DefaultWorkerCount()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

BatchResult RunBatch(const BatchRequest& request, BatchObserver& observer, unsigned workers,
                     const StopSignal* stop)
{
    const SourceListing listing = ListSourceFiles(request.source);
    if (!listing.problem.empty())
        observer.OnProblem(listing.problem);

    SharedRun run(request, listing.paths, observer, stop);
    // The calling thread is one of the workers.
    const size_t threadCount = std::min<size_t>(std::max(1u, workers), listing.paths.size());
    std::vector<std::thread> helpers;
    for (size_t i = 1; i < threadCount; ++i) {
        try {
            helpers.emplace_back([&run] { run.Work(); });
        } catch (const std::system_error&) {
            break;  // the system allows no more threads: the ones there are will do
        }
    }
    run.Work();
    for (std::thread& helper : helpers)
        helper.join();
    return run.Result();
}
