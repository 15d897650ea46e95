/*
 * Gathers bursts of paths into one list without duplicates and opens it when a one-shot timer,
 * restarted by later arrivals, runs out. If a run is going by then, the timer polls until it ends,
 * while a status bar note counts the waiting items. The frame is held by a weak reference, which
 * is checked before the frame is used.
 */
#include "main_window/arriving_paths.h"

#include <wx/intl.h>
#include <wx/statusbr.h>
#include <wx/time.h>

#include "main_window/toskavel_frame.h"

namespace {

// How often a waiting list looks whether the run is over.
constexpr int kRunCheckMs = 200;

}  // namespace

ArrivingPaths::ArrivingPaths(ToskavelFrame& frame, Opener open)
    : m_frame(&frame), m_open(std::move(open)), m_timer(this)
{
    Bind(wxEVT_TIMER, &ArrivingPaths::OnTimer, this);
}

ArrivingPaths::~ArrivingPaths()
{
    m_timer.Stop();
}

void ArrivingPaths::Add(const wxArrayString& paths)
{
    BringToFront();
    if (paths.empty())
        return;
    const wxLongLong now = wxGetLocalTimeMillis();
    // With one path at 0 ms and another at 1000 ms, the first opens alone at 250 ms, and both open
    // together at 1250 ms. A pause of over 1500 ms starts a new list.
    if (now - m_lastArrival > kTogetherMs) {
        m_gathered.clear();
        m_seen.clear();
    }
    m_lastArrival = now;
    for (const wxString& path : paths)
        if (m_seen.insert(path).second)
            m_gathered.Add(path);
    m_timer.StartOnce(kQuietMs);
}

void ArrivingPaths::OnTimer(wxTimerEvent&)
{
    if (!m_frame)
        return;
    if (m_frame->IsRunning()) {
        ShowWaiting(true);
        m_timer.StartOnce(kRunCheckMs);
        return;
    }
    ShowWaiting(false);
    m_open(m_gathered);
}

// In a second field of the status bar, since the first names the run's files.
void ArrivingPaths::ShowWaiting(bool waiting)
{
    wxStatusBar* bar = m_frame->GetStatusBar();
    if (!bar || (!waiting && !m_waitingShown))
        return;
    m_waitingShown = waiting;
    if (!waiting) {
        bar->SetFieldsCount(1);
        return;
    }
    const wxString note = wxString::Format(
        wxPLURAL("%zu new item opens when this run ends", "%zu new items open when this run ends",
                 m_gathered.size()),
        m_gathered.size());
    // The width -1 lets the first field take the space that the note leaves.
    const int widths[] = {-1, bar->GetTextExtent(note).x + 24};
    bar->SetFieldsCount(2, widths);
    bar->SetStatusText(note, 1);
}

void ArrivingPaths::BringToFront()
{
    if (!m_frame)
        return;
    if (m_frame->IsIconized())
        m_frame->Iconize(false);
    m_frame->Raise();
}
