#include "batch/run/batch_run.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include <wx/filename.h>
#include <wx/intl.h>

#include "batch/run/file_rescale.h"
#include "batch/run/output_plan.h"
#include "batch/run/sized_output_names.h"
#include "batch/run/source_listing.h"

namespace {

// Hands out the files of a listing, each exactly once, to any number of workers.
class SharedRun {
public:
    SharedRun(const BatchRequest& request, const std::vector<FileJob>& jobs,
              const std::vector<wxString>& refusals, SizedOutputNames* sizedNames,
              BatchObserver& observer, const StopSignal* stop)
        : m_request(request), m_jobs(jobs), m_refusals(refusals), m_sizedNames(sizedNames),
          m_observer(observer), m_stop(stop)
    {
    }

    void Work()
    {
        for (;;) {
            if (m_stop && m_stop->Requested())
                return;
            const size_t index = m_next.fetch_add(1);
            if (index >= m_jobs.size())
                return;
            HandleFile(index);
        }
    }

    BatchResult Result() const
    {
        BatchResult result;
        result.listed = m_jobs.size();
        result.written = m_written.load();
        result.failed = m_failed.load();
        result.stopped = m_stop && m_stop->Requested();
        return result;
    }

private:
    void HandleFile(size_t index)
    {
        const BatchRequest request = m_request.CopyForThread();
        FileJob job{m_jobs[index].sourcePath.Clone(), m_jobs[index].outputPath.Clone(),
                    m_jobs[index].name.Clone(), {}};
        if (m_sizedNames)
            job.nameBySize = [this, index](PixelSize size, wxString& path, wxString& reason) {
                return m_sizedNames->Claim(index, size, path, reason);
            };
        m_observer.OnFileStarted(job.name, index, m_jobs.size());

        FileResult result;
        result.path = job.sourcePath;
        result.fileName = job.name;
        result.skipReason = m_refusals[index].Clone();
        try {
            if (result.skipReason.empty())
                result = RescaleFile(job, request, m_stop);
        } catch (const std::bad_alloc&) {
            result.path = job.sourcePath;
            result.fileName = job.name;
            result.outcome = FileOutcome::Skipped;
            result.skipReason = _("there was not enough memory for it");
        }
        // Later files that might take the same name wait for this one.
        if (m_sizedNames)
            m_sizedNames->Settle(index);
        switch (result.outcome) {
        case FileOutcome::Written:
            ++m_written;
            break;
        case FileOutcome::Skipped:
            ++m_failed;
            break;
        case FileOutcome::Abandoned:
            return;
        }
        m_observer.OnFileFinished(result, index);
    }

    const BatchRequest& m_request;
    const std::vector<FileJob>& m_jobs;
    const std::vector<wxString>& m_refusals;  // why a file is skipped before it is read
    SizedOutputNames* m_sizedNames;            // when names depend on the copies' sizes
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
    ListingOptions options;
    options.subfolders = request.subfolders;
    if (!request.nextToOriginals)
        options.skipped = request.destination;
    options.shard = request.shard;
    const SourceListing listing = request.selection.empty()
                                      ? ListSourceFiles(request.source, options)
                                      : ListSelection(request.selection, options);

    const OutputRule rule = OutputRule::Of(request);
    const std::vector<PlannedOutput> plan = PlanOutputs(listing, rule);
    std::optional<SizedOutputNames> sizedNames;
    if (NamePatternUsesSize(rule.namePattern))
        sizedNames.emplace(listing, plan, rule);
    std::vector<FileJob> jobs;
    std::vector<wxString> refusals;
    for (size_t i = 0; i < plan.size(); ++i) {
        jobs.push_back({listing.paths[i], plan[i].path, listing.relative[i], {}});
        refusals.push_back(plan[i].skipReason);
    }

    SharedRun run(request, jobs, refusals, sizedNames ? &*sizedNames : nullptr, observer, stop);
    // The calling thread is one of the workers.
    const size_t threadCount = std::min<size_t>(std::max(1u, workers), jobs.size());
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
    BatchResult result = run.Result();
    if (!listing.readable)
        result.unreadableFolder = listing.spec.folder;
    result.nothingMatched =
        listing.readable && listing.paths.empty() && !listing.spec.pattern.empty();
    return result;
}
