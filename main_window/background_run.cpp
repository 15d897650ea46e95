/*
 * Runs a batch on a thread of its own and turns its reports into calls queued for the window's
 * thread. Skips, warnings and totals gather under a mutex, and are handed over with the result
 * once RunBatch returns. The destructor requests a stop and joins, so the members outlast the
 * thread that uses them.
 */
#include "main_window/background_run.h"

#include <algorithm>
#include <utility>

#include "batch/run/result_text.h"

BackgroundRun::BackgroundRun(wxEvtHandler& window, RunListener& listener,
                             const BatchRequest& request, unsigned workers,
                             FileStartWait wait)
    : m_window(window), m_listener(listener),
      m_copiesPerFile(std::max<size_t>(1, request.presets.size())), m_wait(std::move(wait))
{
    // Copied on the caller's thread, before the new one starts, so the run does not depend on the
    // caller's request.
    const BatchRequest own = request.CopyForThread();
    m_thread = std::thread([this, own, workers] {
        const BatchResult result = RunBatch(own, *this, workers, &m_stop);
        RunMessages messages;
        {
            std::lock_guard<std::mutex> lock(m_messagesMutex);
            std::swap(messages, m_messages);
        }
        // The queued call captures this pointer instead of the run, which may be gone when the
        // call is made.
        RunListener* listener = &m_listener;
        m_window.CallAfter(
            [listener, result, messages] { listener->OnRunFinished(result, messages); });
    });
}

BackgroundRun::~BackgroundRun()
{
    Stop();
    m_thread.join();
}

void BackgroundRun::OnFileStarted(const wxString& fileName, size_t, size_t count)
{
    RunListener* listener = &m_listener;
    // Ten files in three sizes are announced as 30 copies.
    const size_t copies = count * m_copiesPerFile;
    m_window.CallAfter([listener, name = fileName.Clone(), copies] {
        listener->OnRunFileStarted(name, copies);
    });
    m_wait(m_stop);
}

void BackgroundRun::OnFileFinished(const FileResult& result, size_t)
{
    const wxString message = DescribeFileResult(result);
    {
        std::lock_guard<std::mutex> lock(m_messagesMutex);
        if (!message.empty()) {
            auto& messages = result.outcome == FileOutcome::Skipped ? m_messages.skipped
                                                                     : m_messages.warnings;
            messages.push_back(message.Clone());
        }
        if (result.outcome == FileOutcome::Written) {
            RunTotals& totals = m_messages.totals;
            ++totals.copies;
            totals.copyBytes += result.copyBytes;
            // A source of 5 MB written in three sizes adds three copies but only 5 MB of source
            // bytes, as the set accepts its path once.
            if (m_countedSources.insert(result.path.Clone()).second)
                totals.sourceBytes += result.sourceBytes;
        }
    }
    RunListener* listener = &m_listener;
    m_window.CallAfter([listener, copies = result.copies] { listener->OnRunFileFinished(copies); });
}
