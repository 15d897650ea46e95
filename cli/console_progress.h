#pragma once

#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>

#include "batch/run/batch_run.h"

// Reports a run on a console stream: each skipped file and each file written
// with a loss on a line of its own as it comes and, when asked, a progress line "[n/total] name"
// rewritten in place. Workers may call it at the same time.
class ConsoleProgress : public BatchObserver {
public:
    ConsoleProgress(std::FILE* stream, bool showProgress);

    void OnFileStarted(const wxString& fileName, size_t index, size_t count) override;
    void OnFileFinished(const FileResult& result, size_t index) override;

    // Ends the progress line, if one is shown. Call once the run is over.
    void Finish();

private:
    void Report(const wxString& message);
    void Write(const std::string& bytes);
    void EraseLine();

    mutable std::mutex m_mutex;
    std::FILE* const m_stream;
    const bool m_showProgress;
    std::string m_line;          // the progress line shown, as written
    size_t m_lineCharacters = 0; // its length on screen
};
