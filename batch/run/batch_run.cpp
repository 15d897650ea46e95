#include "batch/run/batch_run.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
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
              const std::vector<wxString>& refusals, const std::vector<SizedFileJob>& sizedJobs,
              SizedOutputNames* sizedNames, BatchObserver& observer, const StopSignal* stop)
        : m_request(request), m_jobs(jobs), m_refusals(refusals), m_sizedJobs(sizedJobs),
          m_sizedNames(sizedNames),
          m_observer(observer), m_stop(stop)
    {
    }

    size_t FileCount() const
    {
        return m_request.presets.empty() ? m_jobs.size() : m_sizedJobs.size();
    }

    void Work()
    {
        for (;;) {
            if (m_stop && m_stop->Requested())
                return;
            const size_t index = m_next.fetch_add(1);
            if (index >= FileCount())
                return;
            if (m_request.presets.empty())
                HandleFile(index);
            else
                HandleSizedFile(index);
        }
    }

    BatchResult Result() const
    {
        BatchResult result;
        result.listed = FileCount();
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
                return m_sizedNames->Claim(index, 0, size, path, reason);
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
        Report(result, index);
    }

    void HandleSizedFile(size_t index)
    {
        const BatchRequest request = m_request.CopyForThread();
        SizedFileJob job = m_sizedJobs[index];
        job.sourcePath = job.sourcePath.Clone();
        job.name = job.name.Clone();
        for (PlannedOutput& copy : job.copies) {
            copy.path = copy.path.Clone();
            copy.skipReason = copy.skipReason.Clone();
        }
        if (m_sizedNames)
            job.nameBySize = [this, index](size_t copy, PixelSize size, wxString& path,
                                           wxString& reason) {
                return m_sizedNames->Claim(index, copy, size, path, reason);
            };
        m_observer.OnFileStarted(job.name, index, m_sizedJobs.size());
        std::vector<FileResult> results;
        try {
            results = RescaleFileToSizes(job, request, m_stop);
        } catch (const std::bad_alloc&) {
            FileResult result;
            result.path = job.sourcePath;
            result.fileName = job.name;
            result.copies = job.copies.size();
            result.skipReason = _("there was not enough memory for it");
            results = {result};
        }
        if (m_sizedNames)
            m_sizedNames->Settle(index);
        for (const FileResult& result : results)
            Report(result, index);
    }

    void Report(const FileResult& result, size_t index)
    {
        switch (result.outcome) {
        case FileOutcome::Written:
            m_written += result.copies;
            break;
        case FileOutcome::Skipped:
            m_failed += result.copies;
            break;
        case FileOutcome::Abandoned:
            return;
        }
        m_observer.OnFileFinished(result, index);
    }

    const BatchRequest& m_request;
    const std::vector<FileJob>& m_jobs;
    const std::vector<wxString>& m_refusals;  // why a file is skipped before it is read
    const std::vector<SizedFileJob>& m_sizedJobs;  // in a run of several sizes, instead of m_jobs
    SizedOutputNames* m_sizedNames;  // when names hold sizes, else null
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

    // One rule, and one plan, for each copy of a file.
    const std::vector<OutputRule> rules = OutputRule::AllOf(request);
    const std::vector<std::vector<PlannedOutput>> plans = PlanOutputs(listing, rules);
    std::unique_ptr<SizedOutputNames> sizedNames;
    if (NamePatternUsesSize(request.namePattern))
        sizedNames = std::make_unique<SizedOutputNames>(listing, plans, rules);

    std::vector<FileJob> jobs;
    std::vector<wxString> refusals;
    std::vector<SizedFileJob> sizedJobs;
    if (request.presets.empty()) {
        for (size_t i = 0; i < plans.front().size(); ++i) {
            jobs.push_back({listing.paths[i], plans.front()[i].path, listing.relative[i], {}});
            refusals.push_back(plans.front()[i].skipReason);
        }
    } else {
        for (size_t i = 0; i < listing.paths.size(); ++i) {
            sizedJobs.push_back({listing.paths[i], listing.relative[i], {}, {}});
            for (const std::vector<PlannedOutput>& plan : plans)
                sizedJobs[i].copies.push_back(plan[i]);
        }
    }

    SharedRun run(request, jobs, refusals, sizedJobs, sizedNames.get(), observer, stop);
    // The calling thread is one of the workers.
    const size_t threadCount = std::min<size_t>(std::max(1u, workers), run.FileCount());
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
