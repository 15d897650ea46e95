#include "batch/run/batch_run.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include <wx/filename.h>
#include <wx/intl.h>

#include "batch/base/spare_workers.h"
#include "batch/base/usable_processors.h"
#include "batch/run/file_rescale.h"
#include "batch/run/output_plan.h"
#include "batch/run/sized_output_names.h"
#include "batch/run/source_listing.h"
#include "batch/run/source_walk.h"

namespace {

// One plain job, as it is handed out.
struct FedJob {
    FileJob job;
    wxString refusal;  // why the file is skipped before it is read; empty: it is not
    size_t index = 0;  // in listing order
};

// Hands out the jobs of a run of one size, in listing order. Not thread-safe.
class JobFeed {
public:
    virtual ~JobFeed() = default;
    // False when every job has been handed out.
    virtual bool Next(FedJob& fed) = 0;
    // Files listed so far: all of them once the listing is over.
    virtual size_t Listed() const = 0;
};

// The jobs of a listing taken in full first.
class ListedJobs : public JobFeed {
public:
    ListedJobs(const SourceListing& listing, const std::vector<PlannedOutput>& plan)
        : m_listing(listing), m_plan(plan)
    {
    }

    bool Next(FedJob& fed) override
    {
        if (m_next == m_plan.size())
            return false;
        const size_t index = m_next++;
        fed.job = {m_listing.paths[index].Clone(), m_plan[index].path.Clone(),
                   m_listing.relative[index].Clone(), {}};
        fed.refusal = m_plan[index].skipReason.Clone();
        fed.index = index;
        return true;
    }

    size_t Listed() const override { return m_plan.size(); }

private:
    const SourceListing& m_listing;
    const std::vector<PlannedOutput>& m_plan;
    size_t m_next = 0;
};

// The jobs of a source walked folder by folder, each planned as it comes.
// The copies of one folder's files go into a folder that no other folder's
// copies go into (the destination mirrors the source, or each copy stays
// next to its original), and can replace a source only of their own folder
// (see CanWalk), so each folder's names are decided on their own and
// forgotten once it is done.
class WalkedJobs : public JobFeed {
public:
    WalkedJobs(const SourceSpec& spec, const ListingOptions& options,
               const std::vector<OutputRule>& rules)
        : m_walk(spec, options), m_rules(rules)
    {
    }

    bool Readable() const { return m_walk.Readable(); }

    bool Next(FedJob& fed) override
    {
        WalkedFile file;
        if (!m_walk.Next(file))
            return false;
        fed.index = m_next++;
        PlannedOutput planned =
            ClaimsOf(file).Claim(file.path, file.relative, fed.index).front();
        fed.job = {file.path, planned.path, file.relative, {}};
        fed.refusal = planned.skipReason;
        return true;
    }

    size_t Listed() const override { return m_walk.Found(); }

private:
    struct FolderClaims {
        std::shared_ptr<const std::vector<wxString>> files;
        std::unique_ptr<OutputClaims> claims;
    };

    // The claims of the file's folder, fresh for a folder not seen before.
    OutputClaims& ClaimsOf(const WalkedFile& file)
    {
        if (m_claims.size() <= file.depth)
            m_claims.resize(file.depth + 1);
        FolderClaims& folder = m_claims[file.depth];
        if (folder.files != file.folderFiles) {
            folder.files = file.folderFiles;
            folder.claims = std::make_unique<OutputClaims>(m_rules);
            for (const wxString& path : *folder.files)
                folder.claims->AddSource(path);
        }
        return *folder.claims;
    }

    SourceWalk m_walk;
    const std::vector<OutputRule>& m_rules;
    std::vector<FolderClaims> m_claims;  // by depth: the folders on the way down
    size_t m_next = 0;
};

// Hands out the files of a run, each exactly once, to any number of workers.
class SharedRun {
public:
    // A run of one size: its jobs come from `feed`.
    SharedRun(const BatchRequest& request, JobFeed& feed, SizedOutputNames* sizedNames,
              BatchObserver& observer, const StopSignal* stop)
        : m_request(request), m_feed(&feed), m_sizedNames(sizedNames), m_observer(observer),
          m_stop(stop)
    {
    }

    // A run of several sizes.
    SharedRun(const BatchRequest& request, const std::vector<SizedFileJob>& sizedJobs,
              SizedOutputNames* sizedNames, BatchObserver& observer, const StopSignal* stop)
        : m_request(request), m_sizedJobs(&sizedJobs), m_sizedNames(sizedNames),
          m_observer(observer), m_stop(stop)
    {
    }

    size_t FileCount() const
    {
        if (m_sizedJobs)
            return m_sizedJobs->size();
        std::lock_guard<std::mutex> lock(m_feedMutex);
        return m_feed->Listed();
    }

    void Work()
    {
        for (;;) {
            if (m_stop && m_stop->Requested())
                return;
            if (m_sizedJobs) {
                const size_t index = m_next.fetch_add(1);
                if (index >= m_sizedJobs->size())
                    return;
                HandleSizedFile(index);
                continue;
            }
            FedJob fed;
            {
                std::lock_guard<std::mutex> lock(m_feedMutex);
                if (!m_feed->Next(fed))
                    return;
            }
            HandleFile(fed);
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
    void HandleFile(FedJob& fed)
    {
        const BatchRequest request = m_request.CopyForThread();
        FileJob& job = fed.job;
        const size_t index = fed.index;
        if (m_sizedNames)
            job.nameOnceMade = [this, index](const CopyFacts& facts, wxString& path,
                                             wxString& reason) {
                return m_sizedNames->Claim(index, 0, facts, path, reason);
            };
        // Counted now rather than when the job was handed out: another
        // worker may have read further meanwhile and reported it.
        m_observer.OnFileStarted(job.name, index, FileCount());

        FileResult result;
        result.path = job.sourcePath;
        result.fileName = job.name;
        result.skipReason = fed.refusal;
        try {
            if (result.skipReason.empty())
                result = RescaleFile(job, request, m_stop, &m_budget);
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
        SizedFileJob job = (*m_sizedJobs)[index];
        job.sourcePath = job.sourcePath.Clone();
        job.name = job.name.Clone();
        for (PlannedOutput& copy : job.copies) {
            copy.path = copy.path.Clone();
            copy.skipReason = copy.skipReason.Clone();
        }
        if (m_sizedNames)
            job.nameOnceMade = [this, index](size_t copy, const CopyFacts& facts,
                                             wxString& path, wxString& reason) {
                return m_sizedNames->Claim(index, copy, facts, path, reason);
            };
        m_observer.OnFileStarted(job.name, index, m_sizedJobs->size());
        std::vector<FileResult> results;
        try {
            results = RescaleFileToSizes(job, request, m_stop, &m_budget);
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
    JobFeed* m_feed = nullptr;  // in a run of one size
    mutable std::mutex m_feedMutex;
    const std::vector<SizedFileJob>* m_sizedJobs = nullptr;  // in a run of several sizes
    SizedOutputNames* m_sizedNames;  // when names wait for the copies, else null
    BatchObserver& m_observer;
    const StopSignal* m_stop;
    // What the workers' files may hold in memory together.
    MemoryBudget m_budget{DefaultMemoryBudget()};
    std::atomic<size_t> m_next{0};
    std::atomic<size_t> m_written{0};
    std::atomic<size_t> m_failed{0};
};

// Whether the source can be walked folder by folder while copies are being
// written: only when every copy goes back into its original's folder, which
// is read in full before any of its files is handed out, or into a folder the
// walk never reads. Otherwise (a source within the destination, where a copy
// could land in a folder read earlier or later) the listing is taken in full
// first, as it is for a choice of files, for several sizes (each in a folder
// of its own, which may be the source's) and for names made from sizes or
// dates.
bool CanWalk(const BatchRequest& request)
{
    if (!request.selection.empty() || !request.presets.empty() ||
        NamePatternWaitsForCopy(request.namePattern))
        return false;
    if (request.nextToOriginals || !request.subfolders)
        return true;
    const auto folderKey = [](const wxString& path) {
        wxFileName folder = wxFileName::DirName(path);
        folder.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
        return OutputKey(folder.GetFullPath());
    };
    const wxString source = folderKey(SplitSource(request.source).folder);
    const wxString destination = folderKey(request.destination);
    return source == destination || !source.StartsWith(destination);
}

}  // namespace

unsigned DefaultWorkerCount()
{
    return UsableProcessors();
}

BatchResult RunBatch(const BatchRequest& request, BatchObserver& observer, unsigned workers,
                     const StopSignal* stop)
{
    ListingOptions options;
    options.subfolders = request.subfolders;
    if (!request.nextToOriginals)
        options.skipped = request.destination;
    options.shard = request.shard;
    // One rule for each copy of a file.
    const std::vector<OutputRule> rules = OutputRule::AllOf(request);

    std::unique_ptr<WalkedJobs> walked;
    SourceListing listing;
    std::vector<std::vector<PlannedOutput>> plans;
    std::unique_ptr<SizedOutputNames> sizedNames;
    std::unique_ptr<ListedJobs> listed;
    std::vector<SizedFileJob> sizedJobs;
    std::unique_ptr<SharedRun> run;
    if (CanWalk(request)) {
        listing.spec = SplitSource(request.source);
        walked = std::make_unique<WalkedJobs>(listing.spec, options, rules);
        listing.readable = walked->Readable();
        run = std::make_unique<SharedRun>(request, *walked, nullptr, observer, stop);
    } else {
        listing = request.selection.empty() ? ListSourceFiles(request.source, options)
                                            : ListSelection(request.selection, options);
        plans = PlanOutputs(listing, rules);
        if (NamePatternWaitsForCopy(request.namePattern))
            sizedNames = std::make_unique<SizedOutputNames>(listing, plans, rules);
        if (request.presets.empty()) {
            listed = std::make_unique<ListedJobs>(listing, plans.front());
            run = std::make_unique<SharedRun>(request, *listed, sizedNames.get(), observer, stop);
        } else {
            for (size_t i = 0; i < listing.paths.size(); ++i) {
                sizedJobs.push_back({listing.paths[i], listing.relative[i], {}, {}});
                for (const std::vector<PlannedOutput>& plan : plans)
                    sizedJobs[i].copies.push_back(plan[i]);
            }
            run = std::make_unique<SharedRun>(request, sizedJobs, sizedNames.get(), observer,
                                              stop);
        }
    }

    // The calling thread is one of the workers. Those with no file of their
    // own help with the files under way, so all of them are started even
    // for fewer files (but for none).
    size_t threadCount = std::max(1u, workers);
    if (!walked && run->FileCount() == 0)
        threadCount = 1;
    // A worker with no file left helps with the files still under way.
    SpareWorkers spare(static_cast<unsigned>(threadCount));
    SpareWorkers* shared = threadCount > 1 ? &spare : nullptr;
    const auto work = [&run, shared] {
        const SpareWorkers::ThreadScope scope(shared);
        run->Work();
        if (shared)
            shared->HelpUntilRunEnds();
    };
    std::vector<std::thread> helpers;
    for (size_t i = 1; i < threadCount; ++i) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            // The system allows no more threads: the ones there are will do.
            spare.Absent(static_cast<unsigned>(threadCount - 1 - helpers.size()));
            break;
        }
    }
    work();
    for (std::thread& helper : helpers)
        helper.join();
    BatchResult result = run->Result();
    if (!listing.readable)
        result.unreadableFolder = listing.spec.folder;
    result.nothingMatched =
        listing.readable && result.listed == 0 && !listing.spec.pattern.empty();
    return result;
}
