#pragma once

#include <map>
#include <mutex>
#include <vector>

#include <wx/string.h>

#include "batch/run/batch_run.h"
#include "batch/run/result_text.h"

// Remembers, safely from any number of workers, how each file of a run
// started and ended and every message a user would read. Can request a stop
// as the given file (counting from 1) starts. Read it once the run is over.
class RunRecord : public BatchObserver {
public:
    explicit RunRecord(StopSignal* stop = nullptr, size_t stopAtStart = 0)
        : m_stop(stop), m_stopAtStart(stopAtStart)
    {
    }

    void OnFileStarted(const wxString& fileName, size_t index, size_t count) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Each file among those listed when it started; two workers' reports
        // may come in either order, so the count need not grow from one
        // report to the next.
        EXPECT_LT(index, count);
        if (m_stop && m_stop->Requested())
            ++startedAfterStop;
        started.push_back(fileName);
        if (m_stop && started.size() == m_stopAtStart)
            m_stop->Request();
    }
    void OnFileFinished(const FileResult& result, size_t) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        EXPECT_NE(result.outcome, FileOutcome::Abandoned);
        finished[result.fileName].push_back(result);
        const wxString message = DescribeFileResult(result);
        if (message.empty())
            return;
        (result.outcome == FileOutcome::Skipped ? problems : warnings).push_back(message);
        messages.push_back(message);
    }

    // Whether the file was reported finished (once), and if so whether it was written.
    bool Finished(const wxString& fileName) const { return Times(fileName) == 1; }
    bool Written(const wxString& fileName) const
    {
        return Finished(fileName) &&
               finished.at(fileName).front().outcome == FileOutcome::Written;
    }
    // How often the file was reported finished.
    size_t Times(const wxString& fileName) const
    {
        const auto found = finished.find(fileName);
        return found == finished.end() ? 0 : found->second.size();
    }
    // The messages that name the file (in quotes, as every message does).
    std::vector<wxString> MessagesNaming(const wxString& fileName) const
    {
        std::vector<wxString> naming;
        for (const wxString& message : messages)
            if (message.Contains("\"" + fileName + "\""))
                naming.push_back(message);
        return naming;
    }
    const std::vector<wxString>& Messages() const { return messages; }

    std::vector<wxString> started;  // in the order the files were started
    std::map<wxString, std::vector<FileResult>> finished;
    std::vector<wxString> problems;  // about files skipped
    std::vector<wxString> warnings;  // about files written with a loss
    std::vector<wxString> messages;  // both, as they came
    int startedAfterStop = 0;

private:
    std::mutex m_mutex;
    StopSignal* m_stop;
    size_t m_stopAtStart;
};
