#pragma once

#include <map>
#include <mutex>
#include <vector>

#include <wx/string.h>

#include "batch/run/batch_run.h"

// Remembers, safely from any number of workers, how each file of a run ended
// and every message given.
class RunRecord : public BatchObserver {
public:
    void OnFileStarted(const wxString&, size_t, size_t) override {}
    void OnFileFinished(const wxString& fileName, size_t, bool written) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished[fileName] = written;
    }
    void OnProblem(const wxString& message) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back(message);
    }
    void OnWarning(const wxString& message) override { OnProblem(message); }

    // Whether the file was reported finished, and if so whether it was written.
    bool Finished(const wxString& fileName) const
    {
        return m_finished.count(fileName) != 0;
    }
    bool Written(const wxString& fileName) const
    {
        const auto found = m_finished.find(fileName);
        return found != m_finished.end() && found->second;
    }
    // The messages that name the file (in quotes, as every message does).
    std::vector<wxString> MessagesNaming(const wxString& fileName) const
    {
        std::vector<wxString> naming;
        for (const wxString& message : m_messages)
            if (message.Contains("\"" + fileName + "\""))
                naming.push_back(message);
        return naming;
    }
    const std::vector<wxString>& Messages() const { return m_messages; }

private:
    std::mutex m_mutex;
    std::map<wxString, bool> m_finished;
    std::vector<wxString> m_messages;
};
