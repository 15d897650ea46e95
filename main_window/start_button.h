#pragma once

#include "batch/batch_run.h"

class wxStatusBar;

// Shows a run in the window: the file being handled in the status bar, and
// each problem in the error log, which collects them into one dialog once the
// run is over. The run must be on the GUI thread: it touches the window.
class StatusBarProgress : public BatchObserver {
public:
    explicit StatusBarProgress(wxStatusBar& statusBar) : m_statusBar(statusBar) {}

    void OnFileStarted(const wxString& fileName, size_t index, size_t count) override;
    void OnFileFinished(const wxString&, size_t, bool) override {}
    void OnProblem(const wxString& message) override;

private:
    wxStatusBar& m_statusBar;
};
