#pragma once

#include <functional>
#include <unordered_set>

#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/timer.h>
#include <wx/weakref.h>

class ToskavelFrame;

// Paths given to the window from outside: its own command line, and later
// starts of the program (a file manager starts one per selected file).
// Paths that keep coming are gathered and opened together; each arrival
// brings the window to the front. During a run they wait, and the window
// says so, until the run ends.
class ArrivingPaths : public wxEvtHandler {
public:
    using Opener = std::function<void(const wxArrayString& paths)>;

    ArrivingPaths(ToskavelFrame& frame, Opener open);
    ~ArrivingPaths() override;

    // No paths only brings the window to the front.
    void Add(const wxArrayString& paths);

    // How long after the last arrival the gathered paths are opened, and
    // the longest pause between arrivals that still belong together.
    static constexpr int kQuietMs = 250;
    static constexpr int kTogetherMs = 1500;

private:
    void OnTimer(wxTimerEvent& event);
    void ShowWaiting(bool waiting);
    void BringToFront();

    wxWeakRef<ToskavelFrame> m_frame;
    Opener m_open;
    wxArrayString m_gathered;  // since the first arrival of this burst
    std::unordered_set<wxString> m_seen;  // the same, to find a path again at once
    wxLongLong m_lastArrival = 0;
    wxTimer m_timer;
    bool m_waitingShown = false;
};
