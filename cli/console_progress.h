#pragma once

#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>

#include "batch/run/batch_run.h"

// Reports a run on a console stream: each problem and warning on a line of
// its own as it comes and, when asked, a progress line "[n/total] name"
// rewritten in place. Workers may call it at the same time.
class ConsoleProgress : public BatchObserver {
public:
    ConsoleProgress(std::FILE* stream, bool showProgress);

    void OnFileStarted(const wxString& fileName, size_t index, size_t count) override;
    void OnFileFinished(const wxString&, size_t, bool) override {}
    void OnProblem(const wxString& message) override;
    void OnWarning(const wxString& message) override;

    // Ends the progress line, if one is shown. Call once the run is over.
    void Finish();
    // How many problems (not warnings) were reported.
    size_t ProblemCount() const;

private:
    void Report(const wxString& message);
    void Write(const std::string& bytes);
    void EraseLine();

    mutable std::mutex m_mutex;
    std::FILE* const m_stream;
    const bool m_showProgress;
    std::string m_line;          // the progress line shown, as written
    size_t m_lineCharacters = 0; // its length on screen
    size_t m_problems = 0;
};
