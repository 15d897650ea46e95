#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <wx/event.h>

#include "batch/run/batch_run.h"

// What a run wrote, added up: its copies and their bytes against their
// sources' (each source once, however many sizes it was written in).
struct RunTotals {
    size_t copies = 0;
    std::uint64_t sourceBytes = 0;
    std::uint64_t copyBytes = 0;
};

// What went wrong in a run (the files skipped and the files written with a
// loss), and what it wrote.
struct RunMessages {
    std::vector<wxString> skipped;
    std::vector<wxString> warnings;
    RunTotals totals;
};

// What a background run tells the window. Always called on the GUI thread.
class RunListener {
public:
    virtual ~RunListener() = default;
    // `count`: how many copies the run makes (a file's in each of its sizes).
    virtual void OnRunFileStarted(const wxString& fileName, size_t count) = 0;
    // So many more copies were written or skipped.
    virtual void OnRunFileFinished(size_t copies) = 0;
    // With the messages collected over the whole run.
    virtual void OnRunFinished(const BatchResult& result, const RunMessages& messages) = 0;
};

// Called on a worker as each file starts, once its report is posted, with
// the run's stop signal. The window's does nothing; a test's holds the run
// there, so it can act in the middle of a run however fast the machine is.
using FileStartWait = std::function<void(const StopSignal& stop)>;

// Runs a batch on threads of its own so the window stays responsive. Its
// reports reach `window` as queued calls to `listener`, so they are dropped
// unread if the window goes first.
class BackgroundRun : private BatchObserver {
public:
    BackgroundRun(wxEvtHandler& window, RunListener& listener, const BatchRequest& request,
                  unsigned workers, FileStartWait wait);
    // Stops the run and waits for it.
    ~BackgroundRun() override;
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;

    // No further file is started; files in progress are abandoned.
    void Stop() { m_stop.Request(); }

private:
    void OnFileStarted(const wxString& fileName, size_t index, size_t count) override;
    void OnFileFinished(const FileResult& result, size_t index) override;

    wxEvtHandler& m_window;
    RunListener& m_listener;
    const size_t m_copiesPerFile;  // one, or one per preset of a run of several sizes
    const FileStartWait m_wait;
    StopSignal m_stop;
    std::mutex m_messagesMutex;
    RunMessages m_messages;
    std::set<wxString> m_countedSources;  // whose bytes are in the totals
    std::thread m_thread;
};
